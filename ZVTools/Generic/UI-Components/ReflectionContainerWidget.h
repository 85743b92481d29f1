// Frames a page's content: the content above, a reflection area below it.
#ifndef VELQUOR_REFLECTIONCONTAINERWIDGET_H
#define VELQUOR_REFLECTIONCONTAINERWIDGET_H

#include <QWidget>

namespace Ui {
class ReflectionContainerWidget;
}
class ReflectionWidget;

class ReflectionContainerWidget : public QWidget {
public:
    explicit ReflectionContainerWidget(QWidget* parent = nullptr);
    ~ReflectionContainerWidget() override;

    // Puts widget into the upper area; a widget placed before leaves the layout but stays a child.
    void setWidget(QWidget* widget);
    QWidget* widget() const { return m_widget; }

    virtual QSize mainWidgetSize() const;
    virtual void repaintReflection();

    QWidget* mainWidget() const;
    ReflectionWidget* reflectionWidget() const;

private:
    Ui::ReflectionContainerWidget* ui;
    QWidget* m_widget = nullptr;
};

#endif
