/*
 * Builds each engine Status from a file path and a description through one helper, which puts the
 * path first when there is one. The function called decides the kind of Status; the text decides
 * nothing.
 */
#include "engine/errors.h"

#include <cstring>

namespace lumhold::engine {

namespace {
// With an empty path the description stands alone, so no message begins with a stray ": ".
QString joined(const QString& path, const QString& what) {
    return path.isEmpty() ? what : path + QStringLiteral(": ") + what;
}
}  // namespace

text::Status ioError(const QString& path, const QString& what, int err) {
    QString m = joined(path, what);
    // 0 stands for no system error; strerror(0) would add a text that speaks of success to a
    // failure.
    if (err != 0)
        m += QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(err)) + u')';
    return text::Status::ioError(m);
}
text::Status notFoundError(const QString& path, const QString& what) {
    return text::Status::notFound(joined(path, what));
}
text::Status corruptionError(const QString& path, const QString& what) {
    return text::Status::corruption(joined(path, what));
}
text::Status lockedError(const QString& path, const QString& what) {
    return text::Status::locked(joined(path, what));
}
text::Status busyError(const QString& path, const QString& what) {
    return text::Status::busy(joined(path, what));
}
text::Status unsupportedError(const QString& path, const QString& what) {
    return text::Status::unsupported(joined(path, what));
}
text::Status invalidError(const QString& path, const QString& what) {
    return text::Status::invalidArgument(joined(path, what));
}

}  // namespace lumhold::engine
