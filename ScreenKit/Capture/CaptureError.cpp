/*
 * Gives a failed capture's stored text as its sentence, and a fixed one for missing permission.
 */
#include "ScreenKit/Capture/CaptureError.h"

namespace ScreenKit {

QString CaptureError::description() const {
    switch (m_kind) {
    case Kind::Failed:
        return m_text;
    case Kind::NoPermission:
        return QStringLiteral("Glintara needs permission to see your screen.");
    }
    return m_text;
}

} // namespace ScreenKit
