#pragma once
// The "AI" tab: whether the on-device model can be used, the switch to Claude, the user's Claude
// key kept in the keyring, and a test of that key with a sample message.
#include <QPointer>
#include <QWidget>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ThemeKit {
class Label;
}

namespace EmailKit {

class IconText;
class Mailroom;

class AITab : public QWidget {
    Q_OBJECT
public:
    static inline const QString keyAccount = QStringLiteral("claude-key");

    // Reads the stored key into the field when the keyring answers (unless typed into meanwhile)
    // and asks the on-device model whether it answers.
    explicit AITab(Mailroom &room, QWidget *parent = nullptr);

    // Stores the key and tests it; only the latest test writes the result line.
    void test();
    // Return in the key field: stores it, trimmed, without testing.
    void storeKey();

    const std::optional<QString> &testResult() const { return m_testResult; }

    IconText *onDeviceStatus() const { return m_status; }
    ThemeKit::Label *onDeviceHint() const { return m_hint; }
    QCheckBox *claudeToggle() const { return m_useClaude; }
    QWidget *keyRow() const { return m_keyRow; }
    QLineEdit *keyField() const { return m_key; }
    QPushButton *testButton() const { return m_test; }
    ThemeKit::Label *resultLabel() const { return m_result; }

    // Asks the on-device model again (each showing of the tab does).
    void probeOnDevice();

signals:
    // The stored key was read into the field; a key test or store finished; the probe answered.
    void keyLoaded();
    void keyStored();
    void testEnded();
    void probed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    QPointer<Mailroom> m_room;
    std::optional<QString> m_testResult;
    quint64 m_testGeneration = 0;
    bool m_keyTouched = false;

    IconText *m_status;
    ThemeKit::Label *m_hint;
    QCheckBox *m_useClaude;
    QWidget *m_keyRow;
    QLineEdit *m_key;
    QPushButton *m_test;
    ThemeKit::Label *m_result;
};

} // namespace EmailKit
