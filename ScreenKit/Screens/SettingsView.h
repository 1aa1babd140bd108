#pragma once
// The screen tool's settings: the shortcut and the login switch, what to look at when the panel
// opens, the answer length, the AI in use with the user's own Claude key (saved, tested and removed
// in the keyring), screen access and the version. Every control writes the store's settings, which
// saves the data file at once.
#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ThemeKit {
class SegmentedPicker;
class Switch;
class SymbolView;
} // namespace ThemeKit

namespace ScreenKit {

class Assistant;
class TextLine;

class SettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(Assistant *a, QWidget *parent = nullptr);

    static constexpr int width = 520;
    static constexpr int height = 640;

    // Reloads the key from the keyring and the screen-access state; runs each time the view shows.
    QCoro::Task<> appear();
    // The key field's text trimmed, stored (blank: removed); false when the keyring refused it. What
    // came of it shows under the field and is said (`say`), a refusal always.
    QCoro::Task<bool> save(bool say = true);
    // Saves a non-blank key, then asks Claude for a short greeting with it.
    QCoro::Task<> test();

    QComboBox *shortcutPicker() const { return m_shortcut; }
    TextLine *shortcutProblem() const { return m_shortcutProblem; }
    ThemeKit::Switch *loginSwitch() const { return m_login; }
    TextLine *loginNote() const { return m_loginNote; }
    QButtonGroup *lookGroup() const { return m_look; }
    ThemeKit::SegmentedPicker *lengthPicker() const { return m_length; }
    ThemeKit::Switch *claudeSwitch() const { return m_useClaude; }
    QWidget *claudeBox() const { return m_claudeBox; }
    QLineEdit *keyField() const { return m_key; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *testButton() const { return m_test; }
    QProgressBar *spinner() const { return m_spinner; }
    TextLine *keyNote() const { return m_keyNote; }
    TextLine *aiStatus() const { return m_aiStatus; }
    QString aiSymbol() const;
    TextLine *screenStatus() const { return m_screenStatus; }
    QString screenSymbol() const;
    TextLine *versionLine() const { return m_version; }
    bool testing() const { return m_testing; }
    // Off: showing the view leaves the keyring alone and the key field empty (the snapshot mode).
    void setReadsKeyring(bool reads) { m_readsKeyring = reads; }

signals:
    // A key test ended (its note is shown).
    void tested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void setKeyNote(std::optional<QString> note);
    void setTesting(bool on);
    void setLogin(bool on);
    QCoro::Task<> readAi();

    Assistant *m_a;
    bool m_testing = false;
    bool m_screenOK = false;
    // Without an X11 display no access lets the tool see the screen.
    bool m_canCapture = true;
    bool m_readsKeyring = true;
    QComboBox *m_shortcut;
    TextLine *m_shortcutProblem;
    ThemeKit::Switch *m_login;
    TextLine *m_loginNote;
    QButtonGroup *m_look;
    ThemeKit::SegmentedPicker *m_length;
    ThemeKit::SymbolView *m_aiIcon;
    TextLine *m_aiStatus;
    ThemeKit::Switch *m_useClaude;
    QWidget *m_claudeBox;
    QLineEdit *m_key;
    QPushButton *m_save;
    QPushButton *m_test;
    QProgressBar *m_spinner;
    TextLine *m_keyNote;
    ThemeKit::SymbolView *m_screenIcon;
    TextLine *m_screenStatus;
    TextLine *m_version;
};

} // namespace ScreenKit
