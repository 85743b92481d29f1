// The connection panel of the two monitor pages (load calibration, advanced editor): the display
// picker above a stacked area whose first page tells which monitor is being opened and why
// opening failed, and whose second shows the connected monitor. The monitor is opened by the
// edition's controller on a ConnectionThread, never on the GUI thread. The picker's and the retry
// button's signals reach the embedding page's slots by name; the page passes them on here. GUI
// thread only.
#ifndef VELQUOR_MONITORCONNECTIONPANEL_H
#define VELQUOR_MONITORCONNECTIONPANEL_H

#include <QPixmap>
#include <QWidget>

#include <memory>

#include "DisplayControllerThread.h"
#include "DisplayEntry.h"

namespace Ui {
class MonitorConnectionPanelForm;
}
class MultipleDisplaySelectorWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class WorkFlow;

class MonitorConnectionPanel : public QWidget {
    Q_OBJECT
public:
    enum Kind { LoadCalibration, AdvancedEditor };

    explicit MonitorConnectionPanel(Kind kind, QWidget* parent = nullptr);
    ~MonitorConnectionPanel() override;

    Kind kind() const { return m_kind; }
    MultipleDisplaySelectorWidget* displaySelector() const { return m_selector; }
    QStackedWidget* stackedWidget() const { return m_stack; }
    QLabel* promptLabel() const { return m_lblConnectingToDisplay; }
    QLineEdit* selectedDisplayEdit() const { return m_edSelectedDisplay; }
    QWidget* errorWidget() const { return m_connectErrorWidget; }
    QTextEdit* errorHelp() const { return m_txtErrorHelp; }
    QPushButton* retryButton() const { return m_btnConnectRetry; }
    QLineEdit* connectedDisplayEdit() const { return m_edConnectedDisplay; }
    // Stacked page 1, under the connected display; the embedding page adds its controls.
    QWidget* connectedPage() const { return m_loadPage; }
    ConnectionThread& connectionThread() { return m_thread; }
    bool isWorkflowConnected() const { return m_workflowConnected; }

    // The page's signals to the current workflow of the panel's kind; nothing without one.
    void connectToWorkflow();
    void disconnectFromWorkflow();

    void showConnectionPage(const QString& text);
    // "Connect" when true, else "Retry".
    void setConnectButtonText(bool connect);
    // The workflow's display; throws Exception without a workflow or a display.
    const DisplayEntry& selectedDisplay() const;
    bool hasSelectedDisplay() const;
    // "<name> [ <serial number> ]" of the selected display.
    QString displayDescription() const;
    void updateConnectedDisplay();

signals:
    void sgSelectDisplay(const DisplayEntry& di);
    // The monitor opened; the embedding page fills its lists (stacked page 1 is shown).
    void sgConnected();
    // An opening starts: the embedding page resets its own controls.
    void sgResetPage();

public slots:
    void onDisplaySelected(const DisplayEntry& di);
    void onNoDisplaysFound();
    void onConnectToSelectedDisplay();
    void onConnectionFinished(bool success);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    WorkFlow* workflow() const;
    void resetPage();

    Kind m_kind;
    QPixmap m_usbPicture;
    ConnectionThread m_thread;
    bool m_workflowConnected = false;
    QMetaObject::Connection m_toWorkflow;
    QMetaObject::Connection m_fromThread;

    MultipleDisplaySelectorWidget* m_selector = nullptr;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_lblConnectingToDisplay = nullptr;
    QLineEdit* m_edSelectedDisplay = nullptr;
    QWidget* m_connectErrorWidget = nullptr;
    QLabel* m_lblConnectUsb = nullptr;
    QTextEdit* m_txtErrorHelp = nullptr;
    QPushButton* m_btnConnectRetry = nullptr;
    QLineEdit* m_edConnectedDisplay = nullptr;
    QWidget* m_loadPage = nullptr;
    std::unique_ptr<Ui::MonitorConnectionPanelForm> m_ui;
};

// The panel as the pages' forms place it.
class LoadCalibrationConnectionPanel : public MonitorConnectionPanel {
public:
    explicit LoadCalibrationConnectionPanel(QWidget* parent = nullptr)
        : MonitorConnectionPanel(LoadCalibration, parent)
    {
    }
};

class AdvancedEditorConnectionPanel : public MonitorConnectionPanel {
public:
    explicit AdvancedEditorConnectionPanel(QWidget* parent = nullptr)
        : MonitorConnectionPanel(AdvancedEditor, parent)
    {
    }
};

#endif
