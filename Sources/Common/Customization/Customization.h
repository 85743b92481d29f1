// The edition policy object: everything that differs between editions of the program.
#ifndef VELQUOR_CUSTOMIZATION_H
#define VELQUOR_CUSTOMIZATION_H

#include <QByteArray>
#include <QObject>
#include <QString>

#include "EditionHooks.h"
#include "WorkflowTypes.h"

class DeviceMatrixSelector;
class WorkFlow;

class Customization : public QObject {
    Q_OBJECT
public:
    // The one edition object of the run, created on first use (this build: OrdvaneCustomization).
    static Customization* getInstance();
    // Deletes the edition object so a test starts afresh.
    static void resetForTests();
    // Replaces the edition object (taking ownership) so a test can run as another edition.
    static void setInstanceForTests(Customization* edition);

    // The hooks into the higher targets; installed at start-up or by a test.
    static EditionHooks& hooks();

    static constexpr bool isVelquorEdition() { return true; }
    // The entry-instrument edition's switch: off in this build.
    static constexpr bool isTintaraEdition() { return false; }

    const QString& applicationName() const { return m_applicationName; }
    const QString& organizationName() const { return m_organizationName; }

    // A new workflow of the class that serves the type, owned by the caller; null (with an error
    // line) only while no workflow factory is installed.
    virtual WorkFlow* createWorkflow(eWorkflowType type);

    virtual QString getStyleResourceRoot() const;
    virtual QString getFilePrefix() const;
    // A colour, not an int: QColor would take a plain int as an RGB value.
    virtual Qt::GlobalColor getSplashMessageColor() const;
    virtual bool preventSleepDuringMeasurement() const;
    // Zero-terminated; valid for the object's life.
    virtual const char* getAppcastUrl() const;
    // Whether the display luminance choices leave out the 160 and 250 cd/m2 presets.
    virtual bool hidesHighLuminancePresets() const;
    // Whether the black-point choices include "From Printer Profile".
    virtual bool offersPrinterProfileBlackPoint() const;
    // A new colorimeter correction selector, owned by the caller: the monitor maker's edition's
    // own kind in that edition. Not virtual and defined beside the selectors, in the Generic
    // library: a vtable entry here would make this library need the one above it.
    DeviceMatrixSelector* createDeviceMatrixSelector() const;
    // Whether the profile reminder and ambient-light monitoring are offered.
    virtual bool isProfileReminderSupported() const;
    // The first year of the edition's copyright span.
    virtual int getCopyrightFirstYear() const;
    virtual int getCurrentYear() const;
    // The translated copyright line: one year while the current year is the first, else the span.
    QString getCopyrightText() const;

protected:
    Customization();

    // Builds a workflow of the class through the installed factory.
    static WorkFlow* makeWorkflow(WorkflowClass kind, eWorkflowType type);
    // The type of the most recently constructed workflow object; 0 with an error line when the
    // workflow framework is not there.
    static eWorkflowType currentWorkflowObjectType();

    void setAppcastUrl(const QString& url);

    QString m_applicationName;
    QString m_organizationName;

private:
    QByteArray m_appcastUrl;
};

#endif
