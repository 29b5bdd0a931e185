// The Big5 text of the tests: what a name or a phrase is as a table stores it.
#pragma once

#include "text/big5.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace lumhold::testsupport {

// The Big5 bytes of a text (a QString, u"..." or UTF-8 "..."); the test fails, and the
// bytes are empty, when Big5 cannot hold it.
inline QByteArray big5(QAnyStringView text) {
    const QString s = text.toString();
    text::Result<QByteArray> b = text::encodeBig5(s);
    if (!b) {
        ADD_FAILURE() << "not Big5: " << s.toStdString();
        return {};
    }
    return *b;
}

}  // namespace lumhold::testsupport
