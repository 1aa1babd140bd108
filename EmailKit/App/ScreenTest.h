#pragma once
// The mail tool's screen test: a picture file read as if it were the screen, through the text
// reader and a brain, with what they found printed line by line.
#include <QCoroTask>
#include <QString>

class QTextStream;

namespace EmailKit {

class Mailroom;

namespace ScreenTest {

// IW_SCREEN_BASIC set: the basic brain, else the store's choice. Never throws.
QCoro::Task<> run(Mailroom &room, QString path, QTextStream &out);
// The same on standard output.
QCoro::Task<> run(Mailroom &room, QString path);

} // namespace ScreenTest

} // namespace EmailKit
