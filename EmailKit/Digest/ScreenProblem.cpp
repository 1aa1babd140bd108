/*
 * Gives a capture problem its sentence: the stored text for Failed, a fixed one for NoPermission.
 */
#include "EmailKit/Digest/ScreenProblem.h"

namespace EmailKit {

QString ScreenProblem::description() const {
    switch (m_kind) {
    case Kind::Failed:
        return m_text;
    case Kind::NoPermission:
        return QStringLiteral("Inkwren needs permission to see your screen.");
    }
    return m_text;
}

} // namespace EmailKit
