// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/LocalDate.h"

#include <QDate>
#include <QLocale>

namespace kestrelle::cli {

// Formats today's date through Qt's system locale, then converts the QString to UTF-8.
std::string LongLocalDate() {
    return QLocale::system().toString(QDate::currentDate(), QLocale::LongFormat).toStdString();
}

}  // namespace kestrelle::cli
