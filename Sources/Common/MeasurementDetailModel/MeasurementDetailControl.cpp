/*
 * Turns lists of patches into the model behind the comparison table and passes column switching on
 * to that model. setDataSets fills a fresh model row by row, trims it to two stored columns and
 * swaps it into the view; the show and update methods then change which computed columns follow
 * those two. They do nothing until a model exists. After a column change the current index is set
 * again, so that the row selection covers the new width. The model has no parent, so this class
 * deletes it itself.
 */
#include "MeasurementDetailControl.h"

#include <QEvent>
#include <QFontMetrics>

#include "MeasurementDetailDelegate.h"
#include "MeasurementDetailModel.h"

MeasurementDetailControl::MeasurementDetailControl(QWidget* parent)
    : QTreeView(parent)
    , m_delegate(new MeasurementDetailDelegate(this))
{
    // The selectors in styleSheet() address the table by this name, so the two must change
    // together.
    setObjectName(QStringLiteral("_measurementDetailControl"));
    setRootIsDecorated(false);
    // setItemDelegate does not take ownership; the delegate is freed because it was created as a
    // child of this view.
    setItemDelegate(m_delegate);
}

MeasurementDetailControl::~MeasurementDetailControl()
{
    // The view lets go of the model before it is deleted, so the base class destructor has no
    // model left to deal with.
    setModel(nullptr);
    delete m_model;
}

// Checks the sizes first, so a refused call leaves the old model in place. Three sets of 24
// patches give 24 rows of three items, which are then cut to 24 rows of two. A single set leaves
// column 1 without items, and sets that are all empty still give a valid model with no rows.
bool MeasurementDetailControl::setDataSets(const QList<QList<ZVCT::Patch>>& dataSets)
{
    if (dataSets.isEmpty())
        return false;
    const int n = dataSets.first().size();
    for (const QList<ZVCT::Patch>& set : dataSets)
        if (set.size() != n)
            return false;

    // The constructor reads the sets only to choose the column groups; the rows are added in the
    // loop below.
    auto* model = new MeasurementDetailModel(dataSets);
    MeasurementDetailModel* previous = m_model;
    m_model = model;
    // Works on m_model, so the new model has to be stored there first.
    updateHeaderHeight();
    for (int j = 0; j < n; ++j) {
        QList<QStandardItem*> row;
        // Set j of the inner loop becomes column j, so each row lines up the patches that share
        // one index.
        for (const QList<ZVCT::Patch>& set : dataSets)
            row << MeasurementDetailModel::makeItem(set[j]);
        model->appendRow(row);
    }
    // Items beyond column 1 (a third data set and later) go with the dropped columns; the model
    // frees their patch copies and annotations first.
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 2; column < model->columnCount(); ++column)
            if (QStandardItem* cell = model->item(row, column)) {
                delete model->patchAt(model->index(row, column));
                delete qobject_cast<AnnotationData*>(
                    cell->data(MeasurementDetailModel::kAnnotationRole).value<QObject*>());
            }
    // Also widens a model built from one set to the two fixed columns; the column groups count
    // from column 2 on.
    model->setColumnCount(2);
    // Takes the size from rowCount(), so it has to come after the rows were appended.
    model->sizeDeltaEMappers();
    // The view moves to the new model before the previous one is deleted; in the other order it
    // would still refer to a destroyed model.
    setModel(model);
    delete previous;
    return true;
}

// Only stores the kind in the model; no column appears or goes. A caller that changes the kind
// hides the old group beforehand, while the model can still tell which one it was.
void MeasurementDetailControl::setDeviceValueKind(int kind)
{
    if (!m_model)
        return;
    m_model->setDeviceValueKind(kind);
    reapplyCurrentIndex();
}

void MeasurementDetailControl::showGroup(int listIndex, bool show)
{
    if (!m_model)
        return;
    // A group that the first patch did not call for has the index -1, for which mapperAt returns
    // null, so the request has no effect on the columns.
    if (DetailDataMapper* mapper = m_model->mapperAt(listIndex))
        m_model->showColumns(show, mapper);
    reapplyCurrentIndex();
}

void MeasurementDetailControl::showXyzColumns(bool show)
{
    // The index is asked of the current model on each call, because every setDataSets builds a new
    // model that may have other groups.
    if (m_model)
        showGroup(m_model->xyzIndex(), show);
}

void MeasurementDetailControl::showYxyColumns(bool show)
{
    if (m_model)
        showGroup(m_model->yxyIndex(), show);
}

void MeasurementDetailControl::showLabColumns(bool show)
{
    if (m_model)
        showGroup(m_model->labIndex(), show);
}

void MeasurementDetailControl::showSpectralColumns(bool show)
{
    if (m_model)
        showGroup(m_model->spectralIndex(), show);
}

void MeasurementDetailControl::updateDeltaEColumn(int kind, bool show, DataAnalysisModel* dataAnalysisModel)
{
    if (!m_model)
        return;
    m_model->updateDeltaEColumn(kind, show, dataAnalysisModel);
    reapplyCurrentIndex();
}

void MeasurementDetailControl::updateDeltaHColumn(bool show, DataAnalysisModel* dataAnalysisModel)
{
    if (!m_model)
        return;
    m_model->updateDeltaHColumn(show, dataAnalysisModel);
    reapplyCurrentIndex();
}

void MeasurementDetailControl::updateHeaderHeight()
{
    // setDataSets calls this for each new model, so a font set before there was a model still
    // reaches the header.
    if (m_model)
        m_model->setHeaderHeight(QFontMetrics(font()).height());
}

bool MeasurementDetailControl::event(QEvent* e)
{
    // The event is answered here and is not passed on to the base class.
    if (e->type() == QEvent::FontChange) {
        updateHeaderHeight();
        return true;
    }
    return QAbstractItemView::event(e);
}

// Setting the same index again makes the view issue its selection command anew, which for a tree
// view selects whole rows and so includes columns just added. Without a current cell the selection
// is left alone.
void MeasurementDetailControl::reapplyCurrentIndex()
{
    const QModelIndex current = currentIndex();
    if (current.isValid())
        setCurrentIndex(current);
}

QString MeasurementDetailControl::styleSheet()
{
    return QStringLiteral(
        "/* Stylesheet for MeasurementDetailsView */\n"
        "QWidget#_measurementDetailControl QHeaderView::section {\n"
        "  background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(112, 112, 112, 255),"
        " stop:0.49 rgba(44, 44, 44, 255), stop:0.5 rgba(0, 0, 0, 255));\n"
        "  color: rgb(200, 200, 200); border: none; font: bold normal 8pt \"Arial\";\n"
        "}\n"
        "QTreeView#_measurementDetailControl {\n"
        "  show-decoration-selected: 1; background-color: rgb(0, 0, 0); color: rgb(220, 220, 220); border: none;\n"
        "}\n"
        "QTreeView#_measurementDetailControl::item {\n"
        "  border: 1px solid transparent; border-bottom: 1px solid rgb(73, 73, 73);\n"
        "  background-color: rgb(0, 0, 0); color: rgb(220, 220, 220); font: normal 8pt \"Arial\";\n"
        "}\n"
        "QTreeView#_measurementDetailControl::item:selected,\n"
        "QTreeView#_measurementDetailControl::item:selected:active,\n"
        "QTreeView#_measurementDetailControl::item:selected:!active {\n"
        "  background-color: rgb(77, 77, 77); color: rgb(220, 220, 220);\n"
        "}\n"
        "QWidget#_measurementDetailControl QWidget { background-color: rgb(0, 0, 0); }\n"
        "QWidget#_measurementDetailControl QScrollBar:vertical {\n"
        "  background-image: url(:/scroll-background-vertical.png); width: 18px; padding: 20px 0px 20px 0px;\n"
        "}\n"
        "QWidget#_measurementDetailControl QScrollBar::handle:vertical {\n"
        "  border-image: url(:/scroll-selector-vertical.png) 9 0 9 0; min-height: 20px; min-width: 18px;\n"
        "  border-top: 9px transparent; border-bottom: 9px transparent;\n"
        "}\n"
        "QWidget#_measurementDetailControl QScrollBar::add-line:vertical {\n"
        "  background-image: url(:/scroll-button-bottom.png); height: 28px; subcontrol-position: bottom;"
        " subcontrol-origin: border;\n"
        "}\n"
        "QWidget#_measurementDetailControl QScrollBar::sub-line:vertical {\n"
        "  background-image: url(:/scroll-button-top.png); height: 28px; subcontrol-position: top;"
        " subcontrol-origin: border;\n"
        "}\n"
        "QWidget#_measurementDetailControl QScrollBar::add-page:vertical,\n"
        "QWidget#_measurementDetailControl QScrollBar::sub-page:vertical { background: none; }\n"
        "QWidget#_measurementDetailControl QScrollBar:horizontal {\n"
        "  background-image: url(:/scroll-background-horizontal.png); height: 18px; padding: 0px 20px 0px 20px;\n"
        "}\n"
        "QWidget#_measurementDetailControl QScrollBar::handle:horizontal {\n"
        "  border-image: url(:/scroll-selector-horizontal.png) 0 9 0 9; min-width: 20px; min-height: 18px;\n"
        "  border-left: 9px transparent; border-right: 9px transparent;\n"
        "}\n"
        "QWidget#_measurementDetailControl QScrollBar::add-line:horizontal {\n"
        "  background-image: url(:/scroll-button-left.png); width: 28px; subcontrol-position: left;"
        " subcontrol-origin: border;\n"
        "}\n"
        "QWidget#_measurementDetailControl QScrollBar::sub-line:horizontal {\n"
        "  background-image: url(:/scroll-button-right.png); width: 28px; subcontrol-position: right;"
        " subcontrol-origin: border;\n"
        "}\n"
        "QWidget#_measurementDetailControl QScrollBar::add-page:horizontal,\n"
        "QWidget#_measurementDetailControl QScrollBar::sub-page:horizontal { background: none; }\n");
}
