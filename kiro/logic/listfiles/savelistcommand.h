#pragma once

namespace kiro {

class BusyPointer;
class DurationProbe;
class FileDialog;
class MessageBoxes;
class Playback;
class PlayList;
class SaveProgress;

// Save list (`mnuSave`): writes the play list to the file chosen in the shared file
// dialog, as a plain list or, for the "Tab Separated Values (*.tsv)" type, as a duration
// list. The format follows the chosen type's position, never the name typed.
class SaveListCommand {
public:
    // The references must outlive this object.
    SaveListCommand(const PlayList &list, FileDialog &fle, Playback &playback, BusyPointer &busy,
                    MessageBoxes &messages, DurationProbe &probe, SaveProgress &progress);

    // Shows the dialog titled "Save List"; on cancel ends with nothing written and no
    // message. Otherwise shows the hourglass and builds the whole file: a plain list is
    // every path and CR LF; a duration list first stops playback, reads every duration,
    // and stops playback again once the file is written. The file is replaced only when
    // complete, so a failure leaves an existing file as it was. On a failure the arrow
    // returns and the "Save Error" box names the file, the failure's description and
    // number; for a duration list playback stays stopped. When the user cancels the
    // reading of the durations, nothing is written, an existing file stays as it was,
    // playback stays stopped and no message shows. A path holding CR or LF is left out,
    // since the file would give it back as two entries; after a save that left any out,
    // one "Save List" box tells how many and why. Returns true when written.
    bool run();

private:
    const PlayList &m_list;
    FileDialog &m_fle;
    Playback &m_playback;
    BusyPointer &m_busy;
    MessageBoxes &m_messages;
    DurationProbe &m_probe;
    SaveProgress &m_progress;
};

} // namespace kiro
