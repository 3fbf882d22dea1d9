#pragma once

#include "kv/kvexport.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace kv {

class SlotTable;

// An ordered table of 65536 name/value slots of text, saved to and loaded from a plain
// text file of "name=value" lines, with numbered sets of items kept as ordinary entries.
//
// Slots 0 to LastIndex() are in use; a slot in that range whose name is empty is a hole
// (left by DelKey, by a line that starts with "=", or at the top by WriteValue). Holes
// keep their places, are left out of GetAll and of the file, and WriteValue refills
// them. Names need not be unique; every look-up answers the lowest matching slot.
// Texts are compared exactly (case-sensitive, nothing trimmed). Look-ups and single
// entry changes cost no scan of the table.
//
// Every failure throws kv::Error with its number: 5 invalid argument, 6 overflow,
// 7 out of memory, 9 subscript out of range, 13 type mismatch, and the file layer's
// numbers (53 file not found, 76 path not found, 70 permission denied, 75 path/file
// access error, 61 disk full, 57 device I/O error, 52 bad file name). An operation that
// throws leaves the table as its own contract says; none leaves a file open. Memory
// that runs out is reported as 7 by every operation that can throw and by the
// look-ups and GetAll, whose texts can be as large as a file; std::bad_alloc never
// leaves the class.
//
// Not thread-safe: one instance is used from one thread.
class KV_EXPORT ConfigFile
{
public:
    static constexpr int kSlotCount = 65536;
    // The answer of the look-ups for a missing name or value.
    static constexpr char kNotFound[] = "[NOT FOUND]";

    // Called by Set2List once per item, in order, with the item's text.
    using ItemSink = std::function<void(const QString &text)>;

    // An empty table: LastIndex() is -1, exact text form.
    ConfigFile();
    ~ConfigFile();
    ConfigFile(const ConfigFile &) = delete;
    ConfigFile &operator=(const ConfigFile &) = delete;

    // Exact text form (the default): files are Windows-1252 both ways, byte for byte,
    // and a line ends at CR or CR LF (a lone LF is part of the line). Platform text:
    // files are read as UTF-8 when wholly valid UTF-8 and as Windows-1252 otherwise
    // (a UTF-8 byte-order mark dropped), LF also ends a line, and files are written as
    // UTF-8. Lines are written ending in CR LF either way. Changes nothing in the table.
    void setPlatformText(bool on);
    bool platformText() const;

    // The highest slot in use, -1 for an empty table; at most 65535.
    int LastIndex() const;

    // --- The table and its file ---

    // Empties the table, then reads FileName into it: each non-empty line is split at
    // its first "=" into name and value and stored in the next slot; empty lines take
    // no slot. Throws the file layer's error when the file cannot be read, 75 for
    // anything but a regular file (a folder, device, pipe or socket, refused without
    // being read or waited on), 7 for a file larger than tonvella::kMaxTextFileBytes
    // (refused before it is read) or when memory runs out, 5 for a non-empty line
    // without "=", 9 for more than 65536 stored lines; the table is empty after any
    // failure.
    void ConfigLoad(const QString &FileName);

    // Writes every entry but the holes, in slot order, as name "=" value CR LF, and
    // replaces FileName with the result as one step (an empty table gives an empty
    // file). Throws the file layer's error; the old file and the table are unchanged
    // then (see FileStore for the numbers).
    void ConfigSave(const QString &FileName) const;

    // The value of the lowest entry named KeyName (possibly empty); when there is none,
    // DefValue when it is not empty, else "[NOT FOUND]". An empty KeyName finds the
    // lowest hole. Throws only 7, when memory runs out.
    QString GetValue(const QString &KeyName, const QString &DefValue = QString()) const;

    // The name of the lowest slot whose value is KeyValue (holes included, so an
    // empty KeyValue can answer an empty name), else "[NOT FOUND]". Throws only 7,
    // when memory runs out.
    QString GetName(const QString &KeyValue) const;

    // Sets the value of the lowest entry named KeyName. A new name raises LastIndex by
    // one (not above 65535) and goes into the lowest hole, which is the raised slot
    // when there is no lower one. Throws 9 when every slot holds a name; nothing is
    // stored then.
    void WriteValue(const QString &KeyName, const QString &KeyValue);

    // Adds the pair in the slot after LastIndex without looking for the name. Throws 9
    // when LastIndex is 65535; nothing changes then.
    void WriteValueNoCheck(const QString &KeyName, const QString &KeyValue);

    // Empties name and value of the lowest entry named KeyName, leaving a hole;
    // LastIndex stays. A missing name is no error. Never throws.
    void DelKey(const QString &KeyName);

    // Empties the table; LastIndex() becomes -1. Never throws.
    void DelAll();

    // Every entry but the holes as name "=" value, joined by CR LF, without a final
    // CR LF; empty for an empty table. Throws only 7, when memory runs out.
    QString GetAll() const;

    // Empties the table, then fills slots 0 upwards from NewConfig cut at every CR LF,
    // each piece split at its first "=". An empty NewConfig leaves the table empty.
    // Throws 5 for a piece without "=" (an empty piece included, so a final CR LF
    // fails) and 9 for more than 65536 pieces; the table is empty after any failure.
    void WriteAll(const QString &NewConfig);

    // --- Sets ---
    //
    // A set is a count entry named SetName holding a decimal number, and items named
    // KeyName followed by the decimal position (KeyName "Colour", item 3: "Colour3").
    // Items are numbered from 1; names for 0 and beyond the count are built the same
    // way and some operations reach them. The count is read with GetValue and turned
    // into a 32-bit number (fractions rounded to nearest, halves to even); a missing or
    // non-numeric count throws 13 and one beyond 32 bits throws 6, before anything is
    // written. A missing item reads as "[NOT FOUND]". The sets are made only of
    // GetValue, WriteValue and DelKey, so their errors (9 on a full table) stop a set
    // operation at that step, keeping what was written before.

    // Swaps item Pos - 1 and item Pos, without comparing either with a count. Throws 6
    // before reading anything when Pos - 1 is beyond 32 bits.
    void SetItemUp(const QString &KeyName, qint32 Pos);
    // Swaps item Pos + 1 and item Pos. Throws 6 when Pos + 1 is beyond 32 bits.
    void SetItemDown(const QString &KeyName, qint32 Pos);
    // Deletes item Pos and moves the items after it, up to item(count + 1), down one
    // place, then deletes item(count + 1); the count is read but not changed (lower it
    // first with SetCountSub). With a count of 0 only item Pos is deleted.
    void SetItemDel(const QString &SetName, const QString &KeyName, qint32 Pos);
    // Writes KeyValue as item(count).
    void SetItemAdd(const QString &SetName, const QString &KeyName, const QString &KeyValue);
    // Writes KeyValue as item Pos; the count is not read.
    void SetItemEdit(const QString &KeyName, qint32 Pos, const QString &KeyValue);
    // Writes count - 1 (or count + 1) as the count. Throws 6 beyond 32 bits, writing
    // nothing.
    void SetCountSub(const QString &SetName);
    void SetCountAdd(const QString &SetName);
    // The lowest position i from 1 up to the count whose item equals CheckString
    // exactly, 0 when none. With UseCaps the item is put in capitals before the
    // comparison (CheckString is not). The count is taken with its fraction, plus one,
    // then rounded. Writes nothing.
    qint32 SetCheckDup(const QString &SetName, const QString &KeyName, const QString &CheckString,
                       bool UseCaps = false) const;
    // Replaces the set by Text cut into items of Length characters: deletes the old
    // items, writes the count "0", then each piece with every "&" stored as "&å;" and
    // then every CR LF as "&ç;", then the number of pieces as the count. Empty Text or
    // a Length of 0 or less leaves the count "0" and no items. Every error of every
    // step is ignored and the next step runs; never throws.
    void SetSplit(const QString &SetName, const QString &KeyName, const QString &Text, qint16 Length);
    // The items from 1 up to the count joined, each with "&ç;" turned back into CR LF
    // and then "&å;" into "&". A missing count reads as 0 and joins to an empty text;
    // the count (re-read before every item) stops the join once it is not above the
    // number of items taken, so a count below 1 gives an empty text. Throws 13 for a
    // non-numeric count and 14 when the result would pass 2^30 - 1 characters.
    QString SetJoin(const QString &SetName, const QString &KeyName) const;
    // Writes the old count as the new count and copies old items 1 to count over new
    // items 1 to count; the old set and new items beyond the count stay.
    void SetCopy(const QString &OldSetName, const QString &OldKeyName, const QString &NewSetName,
                 const QString &NewKeyName);
    // Deletes items 1 to count; the count entry keeps its value.
    void SetDel(const QString &SetName, const QString &KeyName);
    // Hands items 1 to count to lst in order, each with every EqualReplace (when not
    // empty) turned into "=". lst is not cleared. An empty lst throws 438 at the first
    // item; whatever lst throws passes through, items handed over before stay.
    void Set2List(const ItemSink &lst, const QString &SetName, const QString &KeyName,
                  const QString &EqualReplace = QString()) const;

private:
    qint32 readCount(const QString &SetName) const;
    void writeCount(const QString &SetName, qint64 count);

    std::unique_ptr<SlotTable> m_table;
    bool m_platformText = false;
};

} // namespace kv
