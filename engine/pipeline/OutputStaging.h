#pragma once

// The outputs of a run on several workers written ahead of their turn, by record. A worker
// writes each encoded output into the output folder as soon as it has it (StagedOutput: a file no
// other program sees); at the record's turn the main thread takes it and puts it in place. Space
// on the disk goes to the outputs in input order: when a file cannot be written ahead for lack of
// room, writing ahead stops for the rest of the run and every file written ahead and not yet
// taken is removed, so the records whose turn comes first find the room; the main thread does
// the same (stop()) before it writes an output at its turn into a disk that has filled.
//
//     OutputStaging staging(run.outputFolder);
//     staging.stage(index, encoded);                   // on a worker
//     prepared.staged = staging.take(index);           // at the record's turn
//     if (no room at the turn && staging.stop()) ...   // room was given back: try once more

#include "platform/core/OutputFolder.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <map>
#include <memory>

namespace qz {

class StagedOutput;

class OutputStaging
{
public:
    explicit OutputStaging(const QString &folder);
    ~OutputStaging();
    OutputStaging(const OutputStaging &) = delete;
    OutputStaging &operator=(const OutputStaging &) = delete;

    // On a worker: writes the record's encoded output ahead, unless writing ahead has stopped.
    void stage(qsizetype record, const QByteArray &bytes);
    // At the record's turn: its file written ahead, or none (the turn writes the bytes itself).
    std::unique_ptr<StagedOutput> take(qsizetype record);
    // Stops writing ahead for the rest of the run, removes the files not taken and waits for the
    // writes under way. True when that gave anything back since writing ahead last stopped.
    bool stop();
    bool stopped() const;

private:
    // The output folder, opened once for the run.
    OutputFolder m_folder;
    mutable QMutex m_mutex;
    QWaitCondition m_idle;
    std::map<qsizetype, std::unique_ptr<StagedOutput>> m_files;
    int m_writing = 0;
    bool m_stopped = false;
    // Whether files were removed, or writes under way waited for, since the last stop().
    bool m_gaveBack = false;
};

} // namespace qz
