#pragma once
// The "Sort & Clean Inbox" window's content: the last 30 days of every personal inbox grouped
// into School, Promos & newsletters and People, one tick per message (bulk mail comes ticked),
// and, after a confirmation, the ticked messages moved to the Trash or the archive. The store
// does the mail work; this view holds the list, the ticks and the question.
#include "EmailKit/Digest/SortRow.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;

class QPushButton;
class QVBoxLayout;

namespace ThemeKit {
class Label;
}

namespace EmailKit {

class Mailroom;
class ReadingBlock;
class Spinner;

class SortView : public QWidget {
    Q_OBJECT
public:
    enum class Content { loading, empty, list };

    SortView(Mailroom &room, std::function<void()> close, QWidget *parent = nullptr);
    ~SortView() override;

    static const QStringList &groups();

    const QList<SortRow> &rows() const { return m_rows; }
    bool isLoaded() const { return m_loaded; }
    const std::optional<bool> &confirm() const { return m_confirm; }
    const std::optional<QString> &error() const { return m_error; }
    bool isWorking() const { return m_working; }
    int selectedCount() const;
    Content content() const;

    // Starts the load (the first showing does it).
    void load();
    void setSelected(int row, bool selected);
    // Opens the question: trash true for the Trash, false for the archive.
    void ask(bool trash);
    // The question's action button.
    void move();

    ThemeKit::Label *loadingText() const { return m_loadingText; }
    ThemeKit::Label *intro() const { return m_intro; }
    ThemeKit::Label *emptyText() const { return m_emptyText; }
    ThemeKit::Label *loadProblem() const { return m_loadProblem; }
    QList<QLabel *> sectionHeaders() const { return m_headers; }
    QList<QCheckBox *> checkBoxes() const { return m_boxes; }
    ThemeKit::Label *errorLabel() const { return m_errorLabel; }
    ThemeKit::Label *countLabel() const { return m_count; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *trashButton() const { return m_trash; }
    QPushButton *archiveButton() const { return m_archive; }
    QMessageBox *confirmDialog() const { return m_dialog; }
    QSize minimumSizeHint() const override;

signals:
    void loadedChanged();
    void moveEnded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildList();
    void refresh();

    QPointer<Mailroom> m_room;
    std::function<void()> m_close;
    QList<SortRow> m_rows;
    bool m_loaded = false;
    bool m_loadStarted = false;
    std::optional<bool> m_confirm;
    std::optional<QString> m_error;
    QStringList m_problems;
    bool m_working = false;

    ReadingBlock *m_heading;
    ThemeKit::Label *m_title;
    ThemeKit::Label *m_intro;
    QWidget *m_loading;
    Spinner *m_spinner;
    ThemeKit::Label *m_loadingText;
    ThemeKit::Label *m_emptyText;
    QWidget *m_listArea;
    QWidget *m_listBox;
    QVBoxLayout *m_listColumn;
    QList<QLabel *> m_headers;
    QList<QCheckBox *> m_boxes;
    ThemeKit::Label *m_loadProblem;
    ThemeKit::Label *m_errorLabel;
    ThemeKit::Label *m_count;
    QPushButton *m_cancel;
    QPushButton *m_trash;
    QPushButton *m_archive;
    QPointer<QMessageBox> m_dialog;
};

} // namespace EmailKit
