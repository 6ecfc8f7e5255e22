#pragma once

#include <QString>

// Why the engine could not write a file, named as a person would name it:
// an engine reports a folder it cannot write to as a file it cannot open,
// and a full disk as an input/output error.
namespace FileProblem {

// The cause in plain words when the file at `path` (or its folder) cannot
// be written or the disk that holds it is full; empty when neither is so.
// A folder that cannot be written is said to be so, then `folderNeeded`
// says why it must be. Asked after a failure, before anything written is
// removed again.
QString writing(const QString &path, const QString &folderNeeded = {});

} // namespace FileProblem
