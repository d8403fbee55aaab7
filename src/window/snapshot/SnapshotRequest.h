#pragma once

#include <QString>

// The snapshot asked of the engine and not yet written: where the engine writes it (this window's
// own folder) and the name it is saved under.
struct SnapshotRequest {
    QString takenPath;
    QString savedName;
};
