#pragma once
// What a screen reader hears of our controls, the same in every window:
// - A picker or a button of ours without a name of its own reads the label it is the buddy of
//   (QLabel::setBuddy, a QFormLayout row), wherever that label sits in the window. Qt's own
//   controls look only at labels under their own parent, and a combo box not at all.
// - A combo box reads by that name (labelled by that label) and gives its choice as its text and as
//   the selected item of its list, where a screen reader looks for it: "Tone", "Friendly". Qt on
//   Linux reads the choice as the name and offers it nowhere else.
// - A tab bar's tabs say which is selected, as our own tabs do.
// - Our own buttons read as Qt reads a button, unless marked as a tab (a page tab, selected while
//   checked), as the header of a fold-out (expanded while checked, collapsed otherwise) or as one
//   option of a set (a radio button, chosen while checked); the widget holding such a set reads as
//   a group (a tab list) named by its label.
// - A scroll area is a stop of Tab only when named after what it holds ("Conversation"); Qt makes
//   every one a stop, heard as a blank filler.
// - A stack of pages reads by its own name or its page's (a layered pane, of which a reader says
//   only that name as the keyboard comes into it, not every text of the page as of a panel), or
//   else as layout only (Qt: an unnamed "layered pane" a reader says at every entry).
// - A window of a plain widget reads as a window (a dialog for a dialog or sheet) by its title;
//   Qt reads it as a blank filler.
// - What the app has to say without moving the keyboard (an answer arrived, an item added, an
//   action's message) goes out through announce().
//
// Installed by Theme::apply(), so the app and every test that applies the theme hear the same.
#include <QList>
#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

namespace ThemeKit::Accessibility {

void install();

enum class Kind { tab, foldOut, option };
// What a button of ours is to a listener when its class alone doesn't tell: its checked state
// then reads as selected (a tab), as expanded (a fold-out's header) or as chosen (an option), and
// changes are announced as such.
void setKind(QAbstractButton *button, Kind kind);
// What a widget holding such buttons is: a group of options (Kind::option) or a list of tabs
// (Kind::tab), read by its accessible name or the label it is the buddy of.
void setGroup(QWidget *box, Kind kind);

// A control drawn inside a button of ours (the field of an "Other" option) read beside it, in the
// group around the button, not as a part of it: a reader entering the field would otherwise say
// the option's state ("not selected") as the field's.
void setBesideButton(QWidget *w);

// A widget that shows one thing made of parts (a countdown card, a day's classes) read as one text
// of its own, its parts left out of the reader's tree (nothing they send reaches a listener), and a
// stop of Tab so that it is heard. The text may change as often as the screen does (a clock's
// tick) without a word to a listener; `announce` says the new text (announce()) while the widget
// has the keyboard, for a change worth hearing.
void setReading(QWidget *w, const QString &name, const QString &description = {}, bool announce = false);

// A container read as a panel by this name (a page: "Answer any email on your screen") and this
// description, which a screen reader says as the keyboard enters it. A stack of pages
// (QStackedWidget) reads by its own name or else by its page's, and a container without a name is
// only layout, which a reader passes over.
void setPanel(QWidget *w, const QString &name, const QString &description = {});

// Has a screen reader say `text` once, now, in the window of `from`. Qt 6.4's bridge has no
// announcement: this shows an unseen notification named `text` in that window, which Orca speaks
// as "notification <text>" (an alert or a status bar shown, or a label's text changed, it leaves
// unsaid). Nothing is said while the window is hidden.
void announce(QWidget *from, const QString &text);

// A status line of a window (a failure, "You're all caught up", what a check found) given its new
// text, empty when it shows none: said once (announce()) as it appears with the text, once the
// change around it has been handled and only if it shows then; said again only after the text went
// away or changed. A text it holds while hidden is not said when it shows later.
void sayStatus(QWidget *line, const QString &text);

// The labels whose buddy `control` is, in its window.
QList<QLabel *> buddyLabels(const QWidget *control);
// The text of the first label with a text whose buddy `control` is, in its window; else empty.
QString buddyText(const QWidget *control);

} // namespace ThemeKit::Accessibility
