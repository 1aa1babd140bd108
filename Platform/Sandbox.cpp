/*
 * Holds the process-wide sandbox switch and turns it on when a test variable is found in the
 * environment. The switch starts off, so enableForTestModes() has to run before the services that
 * ask isOn().
 */
#include "Platform/Sandbox.h"

#include "Platform/Env.h"

#include <atomic>

namespace Platform::Sandbox {

namespace {
// Atomic, so threads may read it while another sets it.
std::atomic<bool> sandboxed{false};
}

bool isOn() {
    return sandboxed.load();
}

void setOn(bool on) {
    sandboxed.store(on);
}

QStringList testModeVariables() {
    return {
        QStringLiteral("HVN_HUB_SNAPSHOT_DIR"), QStringLiteral("HVN_UPDATE_TEST"),
        QStringLiteral("BQ_ENGINE_TEST"),       QStringLiteral("BQ_PRESET_TEST"),
        QStringLiteral("BQ_FEATURE_TEST"),      QStringLiteral("BQ_SNAPSHOT_DIR"),
        QStringLiteral("BQ_DROPDOWN_TEST"),     QStringLiteral("IW_SNAPSHOT_DIR"),
        QStringLiteral("IW_SELFTEST"),          QStringLiteral("IW_SCREEN_TEST"),
        QStringLiteral("GT_CAPTURE_TEST"),      QStringLiteral("GT_TEST_IMAGE"),
        QStringLiteral("GT_SNAPSHOT_DIR"),
    };
}

// The first variable found settles it. When none is there the switch is left as it was, not turned
// off.
bool enableForTestModes() {
    for (const QString &name : testModeVariables()) {
        if (Env::isSet(name.toLatin1().constData())) {
            setOn(true);
            return true;
        }
    }
    return false;
}

} // namespace Platform::Sandbox
