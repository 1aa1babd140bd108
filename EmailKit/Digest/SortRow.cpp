/*
 * Builds a row's identity and sorts a message into its group by simple address tests.
 */
#include "EmailKit/Digest/SortRow.h"

#include "Platform/Json.h"

namespace EmailKit {

QString SortRow::id() const {
    return Platform::Json::uuidText(accountID) + QLatin1Char('-') + QString::number(uid);
}

// Bulk wins over the address: a bulk mail from a .edu sender is promos. Otherwise ".edu" must end
// the address, while "school" and "k12" match anywhere.
QString SortRow::groupOf(const QString &fromAddress, bool isBulk) {
    if (isBulk) return promos;
    const QString address = fromAddress.toLower();
    if (address.endsWith(QLatin1String(".edu")) || address.contains(QLatin1String("school")) ||
        address.contains(QLatin1String("k12")))
        return school;
    return people;
}

} // namespace EmailKit
