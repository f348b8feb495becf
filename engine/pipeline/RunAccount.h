#pragma once

// What a batch run did with each input it reached, in the run's order: written, written with damage
// (decoded with warnings) or without its whole mark, an existing output kept by the user's choice,
// or failed with the reason in plain words. The run's renderer fills it on the main thread; the
// window, the notification, the history log and the scripting status read it after the run.
//
// The steps of one input add notes while it is worked on, and the end of the input turns them into
// its one entry:
//
//     account.startInput(path);
//     account.noteFailure(RunAccount::Reason::CannotRead, source error);  // the first failure counts
//     account.noteWritten();                                               // an output was written
//     account.finishInput();                                               // the entry is made
//
// The input's sepia and grey copies and its thumbnail are parts of it: a part that fails once the
// input's output was written (or kept) leaves that output counted as written and is counted on
// its own ("1 copy failed", "1 thumbnail failed"); before that, the failure is the input's.
//
//     account.beginPart(RunAccount::Part::Copy);
//     account.noteFailure(RunAccount::Reason::WriteFailed, why);          // the copy failed
//     account.endPart();
//
// An input left by a Cancel or a Stop before anything of it was written or failed gets no entry
// (dropInput()); it counts as not processed.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qz {

class RunAccount
{
public:
    enum class Outcome {
        Written,    // the output was written as asked
        Damaged,    // written, but the input was decoded with warnings (its picture may be damaged)
        Unmarked,   // written, but part of the watermark could not be drawn
        Kept,       // not written: an output of that name exists and the user chose to keep it
        Failed,     // no output
        PartFailed, // the output was written; a sepia or grey copy or the thumbnail of it was not
    };
    // What of an input is written besides its output.
    enum class Part {
        Copy,       // its sepia or grey copy
        Thumbnail,  // its thumbnail
    };
    // Why an input gave no output.
    enum class Reason {
        CannotRead,       // the file cannot be opened or decoded
        UnsupportedType,  // the data are no image this program reads
        Refused,          // refused by a check of the run (no path, a path that is not absolute)
        CannotProcess,    // no output image could be made
        WriteFailed,      // the output or its folder could not be written
        HiddenTextFailed, // the hidden text could not be embedded
        NoRoom,           // the watermark does not fit on the image
        MissingGraphic,   // a graphic of the watermark could not be loaded
    };
    struct Entry {
        QString path;
        Outcome outcome = Outcome::Written;
        // Empty for Written; otherwise what happened, in plain words ("cannot be read: ...").
        QString reason;
        // Kept because the user answered Don't Replace (not because the run could not replace it).
        bool keptByChoice = false;
        // The parts of the input that failed while its output was written or kept.
        int copiesFailed = 0;
        int thumbnailsFailed = 0;
    };

    // Forgets everything: the start of a run.
    void clear();

    // ---- One input ----------------------------------------------------------------------------
    void startInput(const QString &path);
    // The first failure of an input is its reason; later ones add nothing. Within a part, once the
    // output was written or kept, the failure is the part's.
    void noteFailure(Reason reason, const QString &detail = QString());
    // What is noted until endPart() is of a copy or the thumbnail of the input.
    void beginPart(Part part);
    void endPart();
    void noteDamage(const QString &detail);
    void noteUnmarked(const QString &detail);
    // The input's output, then its copies: an existing file kept (the user chose Don't Replace, or
    // why it was kept otherwise) or a file written. Only the first decides between kept and written.
    void noteKept();
    // The existing output was kept without the user choosing so; why, in plain words.
    void noteKeptBecause(const QString &why);
    void noteWritten();
    // Whether the input being worked on has failed (its output must not stay).
    bool inputFailed() const;
    // Makes the input's entry from its notes: failed when a failure was noted, otherwise kept when
    // the user kept an existing file in place of the input's output (its sepia or grey copy may
    // still have been written), written (damaged or unmarked when noted) when an output was
    // written, and failed with "no output was written" when none of these happened.
    void finishInput();
    // Drops the input without an entry (a Cancel or a Stop came before it was done), unless it has
    // failed or written something already, which finishInput records.
    void dropInput();
    bool inputOpen() const { return m_open; }

    // ---- The run ------------------------------------------------------------------------------
    const QList<Entry> &entries() const { return m_entries; }
    // The entries that are not plainly written, in run order.
    QList<Entry> problems() const;
    int count(Outcome outcome) const;
    // Inputs with an output on disk: written, damaged, unmarked and those of which a part failed.
    int written() const;
    // The copies and thumbnails that failed beside outputs that were written or kept.
    int partsFailed() const;
    int reached() const { return int(m_entries.size()); }
    bool hasProblems() const;
    // Every entry is plainly written or an output the user chose to keep: nothing failed, was
    // damaged, not fully marked or kept against the user's answer, no copy or thumbnail failed.
    bool onlyWrittenOrKeptByChoice() const;

    // "1 of 6 written, 4 failed, 1 damaged, 2 copies failed, 1 not processed": the written count
    // out of `inputs` (the inputs the run was asked to work on), then every other count that is
    // not zero.
    QString countsText(qint64 inputs) const;
    // The name of an outcome in the list ("written", "failed", ...).
    static QString outcomeText(Outcome outcome);
    // The words a reason starts with ("cannot be read", "no room for the watermark", ...).
    static QString reasonText(Reason reason);
    // Lines for the history log: a headline with the counts, then one line per problem
    // ("\t\tFailed:\t<path>\t<reason>\n").
    QString historyText(qint64 inputs) const;

private:
    QList<Entry> m_entries;
    // The input being worked on.
    bool m_open = false;
    QString m_path;
    QString m_failure;
    QStringList m_damage;
    QStringList m_unmarked;
    bool m_kept = false;
    QString m_keptReason;   // empty: kept by the user's choice
    bool m_written = false;
    std::optional<Part> m_part;
    bool m_partFailed = false;   // the part being written has failed (it counts once)
    QStringList m_partFailures;
    int m_copiesFailed = 0;
    int m_thumbnailsFailed = 0;
};

} // namespace qz
