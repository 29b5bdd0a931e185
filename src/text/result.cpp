/*
 * Turns a Status into text for logs: the kind's name, then its message if there is one.
 */
#include "text/result.h"

namespace lumhold::text {

const char* Status::kindName(Kind kind) {
    switch (kind) {
        case Kind::Ok:
            return "Ok";
        case Kind::NotFound:
            return "NotFound";
        case Kind::Corruption:
            return "Corruption";
        case Kind::IOError:
            return "IOError";
        case Kind::Locked:
            return "Locked";
        case Kind::InvalidArgument:
            return "InvalidArgument";
        case Kind::Unsupported:
            return "Unsupported";
        case Kind::Exists:
            return "Exists";
        case Kind::Busy:
            return "Busy";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "Unknown";
}

QString Status::toString() const {
    // Without a message the kind stands alone, with no trailing colon.
    if (message_.isEmpty()) {
        return QString::fromLatin1(kindName(kind_));
    }
    return QString::fromLatin1(kindName(kind_)) + QStringLiteral(": ") + message_;
}

}  // namespace lumhold::text
