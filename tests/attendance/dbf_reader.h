// What Debian's python3-dbfread reads back from a table of the data folder: every live
// record as a JSON object, field names in capitals, dates as yyyy-mm-dd, trailing blanks
// of text removed.
#pragma once

#include "engine/support/engine_fixtures.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

namespace lumhold::attendance::testing {

inline QJsonArray readDbf(const QString& dataFolder, const QString& table) {
    const QByteArray out = engine::testing::runPython(QStringLiteral(R"PY(
import sys, json, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp950')
print(json.dumps([{k: (v.isoformat() if hasattr(v, 'isoformat') else v) for k, v in r.items()}
                  for r in t]))
)PY"),
                                                      {QDir(dataFolder).filePath(table + ".dbf")});
    return QJsonDocument::fromJson(out).array();
}

}  // namespace lumhold::attendance::testing
