// The monitor maker's edition of the program.
#ifndef VELQUOR_ORDVANECUSTOMIZATION_H
#define VELQUOR_ORDVANECUSTOMIZATION_H

#include "Customization.h"

class OrdvaneCustomization : public Customization {
    Q_OBJECT
public:
    OrdvaneCustomization();

    QString getStyleResourceRoot() const override;
    QString getFilePrefix() const override;
    Qt::GlobalColor getSplashMessageColor() const override;
};

#endif
