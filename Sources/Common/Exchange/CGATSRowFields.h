// The fields of one CGATS data row, split at white space (space, tab, line feed, vertical tab, form
// feed, carriage return) and read without copying: a field is a view into the row until its text
// is asked for, and its number is read in place, the same in every locale.
#ifndef VELQUOR_CGATSROWFIELDS_H
#define VELQUOR_CGATSROWFIELDS_H

#include <QString>
#include <QVarLengthArray>

class CGATSRowFields {
public:
    // White space before the first field makes no field; a row that is empty or ends in white
    // space has an empty last field, so its field count is one more than its values. With
    // commaAsPoint a comma reads as a full stop in every field. The row must outlive the fields.
    void split(const QString& row, bool commaAsPoint);
    // No fields at all, for a row of white space only.
    void clear() { m_fields.clear(); }

    int size() const { return int(m_fields.size()); }
    bool isEmpty() const { return m_fields.isEmpty(); }
    // The field's text (its commas read as full stops where the split says so); a null string
    // for a field the row lacks.
    QString text(int field) const;
    // The field as a finite number, accepted and valued as QString::toDouble takes the field's
    // text (the C locale's form, white space around it allowed); false for a field the row lacks.
    bool number(int field, double& value) const;

private:
    struct Span {
        int start;
        int length;
    };
    const QChar* m_row = nullptr;
    bool m_commaAsPoint = false;
    // Rows of the program's spectral dialect have 42 fields.
    QVarLengthArray<Span, 64> m_fields;
};

#endif
