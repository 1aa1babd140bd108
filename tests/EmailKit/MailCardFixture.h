#pragma once
// The mail card tests' data: the fixture data.json (one account, a digest of five important
// items, seven other mails) read into a store on a scratch folder, with the digest made today's.
#include "EmailKit/Digest/Day.h"
#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/Digest/ScreenHelper.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

namespace MailCardFixture {

inline EmailKit::AppData fixtureData() {
    QFile file(QStringLiteral(HVN_FIXTURES "/mailcard/data.json"));
    if (!file.open(QIODevice::ReadOnly)) qFatal("fixture data.json missing");
    EmailKit::AppData data = EmailKit::AppData::fromJson(QJsonDocument::fromJson(file.readAll()).object());
    data.digest->day = EmailKit::Day::string(QDateTime::currentDateTime());
    return data;
}

// What the on-screen reply reads of a store, as the mail tool's shell wires it.
inline EmailKit::ScreenHelper::Room helperRoom(EmailKit::Mailroom &room) {
    return {[&room] { return room.data().settings; }, [&room] { return room.brain(); }};
}

// A store in a scratch folder holding `data`.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<EmailKit::Mailroom> room;
    explicit Store(const EmailKit::AppData &data = fixtureData()) {
        room = std::make_unique<EmailKit::Mailroom>(EmailKit::DataFile(dir.path()));
        room->setData(data);
    }
    EmailKit::AppData data() const { return room->data(); }
    void edit(const std::function<void(EmailKit::AppData &)> &change) { room->edit(change); }
};

} // namespace MailCardFixture
