// The monitor maker's edition of the program.
#ifndef VELQUOR_ORDVANECUSTOMIZATION_H
#define VELQUOR_ORDVANECUSTOMIZATION_H

#include "Customization.h"

class OrdvaneCustomization : public Customization {
    Q_OBJECT
public:
    OrdvaneCustomization();

    WorkFlow* createWorkflow(eWorkflowType type) override;

    QString getStyleResourceRoot() const override;
    QString getFilePrefix() const override;
    Qt::GlobalColor getSplashMessageColor() const override;
    // This edition offers no black point taken from a printer profile.
    bool offersPrinterProfileBlackPoint() const override;
    // The tray application's reminder is not part of this edition.
    bool isProfileReminderSupported() const override;
    int getCopyrightFirstYear() const override;
};

#endif
