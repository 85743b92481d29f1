// The file dialogs answered with one path, for the window's open and save roads.
#ifndef VELQUOR_ONEFILE_H
#define VELQUOR_ONEFILE_H

#include <QString>

#include "FileChoiceService.h"

class OneFile : public FileChoiceService {
public:
    OneFile() { FileChoiceService::setInstance(this); }
    ~OneFile() override { FileChoiceService::setInstance(nullptr); }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return answer; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return answer; }
    QString answer;
};

#endif
