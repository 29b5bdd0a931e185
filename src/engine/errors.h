// The engine's error messages in one shape: the file first, then what is wrong with it,
// so a person reading the box knows which table to look at. Internal to the engine.
#pragma once

#include "text/result.h"

#include <QString>

namespace lumhold::engine {

// "<path>: <what> (<system reason>)".
text::Status ioError(const QString& path, const QString& what, int err);
inline text::Status ioError(const QString& path, const char* what, int err) {
    return ioError(path, QString::fromUtf8(what), err);
}
// "<path>: <what>".
text::Status notFoundError(const QString& path, const QString& what);
text::Status corruptionError(const QString& path, const QString& what);
text::Status lockedError(const QString& path, const QString& what);
text::Status busyError(const QString& path, const QString& what);
text::Status unsupportedError(const QString& path, const QString& what);
text::Status invalidError(const QString& path, const QString& what);

inline text::Status notFoundError(const QString& path, const char* what) {
    return notFoundError(path, QString::fromUtf8(what));
}
inline text::Status corruptionError(const QString& path, const char* what) {
    return corruptionError(path, QString::fromUtf8(what));
}
inline text::Status lockedError(const QString& path, const char* what) {
    return lockedError(path, QString::fromUtf8(what));
}

}  // namespace lumhold::engine
