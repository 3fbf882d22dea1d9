#pragma once

#include <QString>

class QWidget;

namespace kiro {

class DocumentLauncher;
class MessageBoxes;

// The program's identity texts, as the About box joins them.
struct About {
    // The line naming the maker.
    static QString companyText();
    // "Random/playlist media player.", two spaces, the feedback address,
    // ".  Last updated: 9 November 2004".
    static QString commentsText();
    // The company text, a space, the comments text, ".  Version: " and the version
    // (major.minor.revision, here 4.2.0).
    static QString aboutText();
    // "mailto:" + the feedback address + "?subject=Tonvella Feedback", not
    // percent-encoded.
    static QString feedbackTarget();

    // About: an information box titled "About Tonvella" with aboutText() and one OK.
    static void showAbout(MessageBoxes &boxes);
    // Submit feedback: hands feedbackTarget() to the desktop on behalf of `owner`. When
    // the desktop does not take it (no mail program), shows noMailProgramText() in an
    // information box titled "Submit Feedback".
    static void submitFeedback(DocumentLauncher &launcher, MessageBoxes &boxes, QWidget *owner);
    // What to do without a mail program: the address to write to and the subject.
    static QString noMailProgramText();
};

} // namespace kiro
