#pragma once
// One sideways-scrolling line of the links, addresses, phone numbers and dates read on the screen;
// pressing one hands it to the store. Takes no space without a look or found items.
#include <QWidget>

class QHBoxLayout;

namespace ScreenKit {

class Assistant;
struct Found;

class FoundRow : public QWidget {
    Q_OBJECT
public:
    explicit FoundRow(Assistant *a, QWidget *parent = nullptr);
    static QString label(const Found &item);
    static QString help(const Found &item);

private:
    void refresh();

    Assistant *m_a;
    QWidget *m_row = nullptr;
};

} // namespace ScreenKit
