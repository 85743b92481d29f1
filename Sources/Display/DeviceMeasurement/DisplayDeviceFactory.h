// Makes the instrument pages of the full-screen display runs over the display page models. The
// pages come with the instrument measurement pages.
#ifndef VELQUOR_DISPLAYDEVICEFACTORY_H
#define VELQUOR_DISPLAYDEVICEFACTORY_H

#include <QObject>

class DisplayModelFactory;

class DisplayDeviceFactory : public QObject {
    Q_OBJECT
public:
    // The model factory is not owned.
    explicit DisplayDeviceFactory(DisplayModelFactory* models, QObject* parent = nullptr);

    DisplayModelFactory* models() const { return m_models; }

private:
    DisplayModelFactory* m_models = nullptr;
};

#endif
