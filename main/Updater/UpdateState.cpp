/*
 * Compares update states and writes them as text. The fraction counts only while downloading and
 * the message only after a failure, so a leftover value in another kind doesn't make two states
 * differ.
 */
#include "main/Updater/UpdateState.h"

namespace Halvenor {

bool UpdateState::operator==(const UpdateState &other) const {
    if (kind != other.kind) return false;
    // An exact comparison: 0.5 and 0.51 are different states.
    if (kind == Kind::downloading) return fraction == other.fraction;
    if (kind == Kind::failed) return message == other.message;
    return true;
}

QString UpdateState::toString() const {
    switch (kind) {
    case Kind::idle:
        return QStringLiteral("idle");
    case Kind::checking:
        return QStringLiteral("checking");
    case Kind::upToDate:
        return QStringLiteral("upToDate");
    case Kind::available:
        return QStringLiteral("available");
    case Kind::downloading:
        return QStringLiteral("downloading(%1)").arg(fraction);
    case Kind::ready:
        return QStringLiteral("ready");
    case Kind::installing:
        return QStringLiteral("installing");
    case Kind::failed:
        return QStringLiteral("failed(%1)").arg(message);
    case Kind::whatsNew:
        return QStringLiteral("whatsNew");
    }
    // Reached only by a value outside the enum. With no default case above, a compiler can warn
    // about a kind that was left out.
    return {};
}

} // namespace Halvenor
