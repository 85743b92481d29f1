// The program's look as program_main gives it: the proxy style and the style sheet compiled into the
// program, applied to the whole application; taken off again after the test.
#pragma once

#include <QApplication>
#include <QFile>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include "QOcProxyStyle.h"

class ProgramLookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QApplication::setStyle(new QOcProxyStyle());
        QFile styleSheet(QStringLiteral(":/stylesheet.qss"));
        ASSERT_TRUE(styleSheet.open(QIODevice::ReadOnly));
        QByteArray sheet = styleSheet.readAll();
        const int nul = sheet.indexOf('\0');
        if (nul >= 0)
            sheet.truncate(nul);
        qApp->setStyleSheet(QString::fromLatin1(sheet));
    }

    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
};
