// What the user sets for a printer ICC profile build: rendering, black generation, ink limit,
// table layout, white point and the ink generation of up to four extra inks.
#ifndef VELQUOR_PROFILESETTINGSINFO_H
#define VELQUOR_PROFILESETTINGSINFO_H

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include "BlackCoordinate.h"
#include "LabColorValue.h"
#include "PlusNColor.h"

class PlusNColorInfo;

class ProfileSettingsInfo : public QObject {
    Q_OBJECT
public:
    // Owns a fresh extra-ink set and holds the defaults.
    ProfileSettingsInfo();
    ~ProfileSettingsInfo() override;
    ProfileSettingsInfo(const ProfileSettingsInfo&) = delete;
    ProfileSettingsInfo& operator=(const ProfileSettingsInfo&) = delete;

    // Everything but the extra inks, the CxF3 embedding and the file name back to its default;
    // the white point only when asked. The black curve is the engine's preset 4.
    void setDefaults(bool resetWhitePoint);

    double neutralizeGray() const { return m_neutralizeGray; }
    void setNeutralizeGray(double value) { m_neutralizeGray = value; }
    double saturation() const { return m_saturation; }
    void setSaturation(double value) { m_saturation = value; }
    double smoothness() const { return m_smoothness; }
    void setSmoothness(double value) { m_smoothness = value; }
    double contrast() const { return m_contrast; }
    void setContrast(double value) { m_contrast = value; }
    int chromaticAdaptation() const { return m_chromaticAdaptation; }
    void setChromaticAdaptation(int value) { m_chromaticAdaptation = value; }
    int blackType() const { return m_blackType; }
    int blackStart() const { return m_blackStart; }
    void setBlackStart(int value) { m_blackStart = value; }
    int blackWidth() const { return m_blackWidth; }
    void setBlackWidth(int value) { m_blackWidth = value; }
    double maxBlack() const { return m_maxBlack; }
    void setMaxBlack(double value) { m_maxBlack = value; }
    double geometry() const { return m_geometry; }
    void setGeometry(double value) { m_geometry = value; }
    int iccVersion() const { return m_iccVersion; }
    void setIccVersion(int value) { m_iccVersion = value; }
    int bitDepth() const { return m_bitDepth; }
    void setBitDepth(int value) { m_bitDepth = value; }
    bool useIntelligentBlack() const { return m_useIntelligentBlack; }
    void setUseIntelligentBlack(bool value) { m_useIntelligentBlack = value; }
    int blackCurveType() const { return m_blackCurveType; }
    void setBlackCurveType(int value) { m_blackCurveType = value; }
    int aToBTableSize() const { return m_aToBTableSize; }
    void setAToBTableSize(int value) { m_aToBTableSize = value; }
    int bToATableSize() const { return m_bToATableSize; }
    void setBToATableSize(int value) { m_bToATableSize = value; }
    int tableType() const { return m_tableType; }
    void setTableType(int value) { m_tableType = value; }
    int perceptualType() const { return m_perceptualType; }
    void setPerceptualType(int value) { m_perceptualType = value; }
    bool embedCxfData() const { return m_embedCxfData; }
    void setEmbedCxfData(bool value) { m_embedCxfData = value; }
    // 0 is the profile's own white point; above 0 selects profileWhitePoint.
    int profileWhitePointType() const { return m_profileWhitePointType; }
    void setProfileWhitePointType(int value) { m_profileWhitePointType = value; }
    const ZVCT::LabColorValue& profileWhitePoint() const { return m_profileWhitePoint; }
    void setProfileWhitePoint(const ZVCT::LabColorValue& value) { m_profileWhitePoint = value; }
    // As read from the attribute "ProfileFilename".
    const QString& profileFilename() const { return m_profileFilename; }
    // The name the printer profile page builds under.
    void setProfileFilename(const QString& name) { m_profileFilename = name; }

    // 0 RGB, 1 CMYK, 2 to 5 CMYK with 1 to 4 extra inks, -1 unset.
    int colorSpace() const { return m_colorSpace; }
    // A new colour space raises or lowers the ink limit to its bound, 300 + 100 per channel past RGB.
    void setColorSpace(int colorSpace);
    double inkLimit() const { return m_inkLimit; }
    // Held between 120 and the colour space's bound.
    void setInkLimit(double inkLimit);

    QList<BlackCoordinate> blackCoordinates() const { return m_blackCoordinates; }
    void setBlackCoordinates(const QList<BlackCoordinate>& coordinates) { m_blackCoordinates = coordinates; }

    PlusNColorInfo* plusNColorInfo() const { return m_plusNColorInfo; }
    // Null changes nothing; the set held so far is deleted when it was owned.
    void setPlusNColorInfo(PlusNColorInfo* info, bool owned);
    // Null changes nothing; otherwise the model owns a copy of info from now on.
    void copyPlusNColorInfo(const PlusNColorInfo* info);

    // Extra ink 1 to 4, through a copy of it; other numbers read a default ink and write nothing.
    PlusNColor plusNColor(int ink) const;
    // False when the set refuses the ink (number outside 1 to 4, a name it cannot store).
    bool setPlusNColor(int ink, const PlusNColor& color);
    int plusNInkGenerationType(int ink) const;
    // Curve types are 0 to 3: below becomes 2, above becomes 3.
    void setPlusNInkGenerationType(int ink, int type);
    bool plusNPreserveGamut(int ink) const;
    void setPlusNPreserveGamut(int ink, bool preserve);
    double plusNNeutralAmount(int ink) const;
    void setPlusNNeutralAmount(int ink, double amount);
    double plusNHueLikeness(int ink) const;
    void setPlusNHueLikeness(int ink, double likeness);

    static QString plusNColorToString(const PlusNColor& color);
    static PlusNColor plusNColorFromString(const QString& text);

    // "<count>" and, with points, "::x,y|x,y..." with 2 decimals: "2::0.00,0.00|100.00,85.50".
    QString blackCoordinatesToString() const;
    // Empty unless the text has exactly one "::" and as many points as its count says.
    static QList<BlackCoordinate> blackCoordinatesFromString(const QString& text);

    // Table and perceptual types by their option texts, the white point type and, when it is
    // chosen, the white point with 4 decimals.
    QMap<QString, QString> toAttributeMap() const;
    // Unknown texts read as option 0; numbers that do not parse leave their field.
    void fromAttributeMap(const QMap<QString, QString>& attributes, bool readWhitePoint);

    // Written directly by the profile-settings page and the profile read-back.
    int m_blackType = 0;
    bool useMaximumBlack = false;

public slots:
    // The test chart's ink limit, held like setInkLimit.
    void onInkLimitUpdated(int inkLimit);

private:
    // Applies a one-field change to a copy of the ink and hands it back.
    template <typename Change> void changePlusNColor(int ink, Change change);

    double m_neutralizeGray = 0.0;
    double m_saturation = 50.0;
    double m_smoothness = 50.0;
    double m_contrast = 50.0;
    int m_chromaticAdaptation = 0;
    QList<BlackCoordinate> m_blackCoordinates;
    int m_blackStart = 30;
    int m_blackWidth = 50;
    double m_maxBlack = 100.0;
    double m_inkLimit = 300.0;
    double m_geometry = 45.0;
    int m_iccVersion = 4;
    int m_bitDepth = 16;
    bool m_useIntelligentBlack = true;
    int m_colorSpace = -1;
    PlusNColorInfo* m_plusNColorInfo = nullptr;
    int m_blackCurveType = 4;
    int m_profileWhitePointType = 0;
    ZVCT::LabColorValue m_profileWhitePoint;
    int m_aToBTableSize = 1;
    int m_bToATableSize = 1;
    int m_tableType = 0;
    int m_perceptualType = 0;
    bool m_embedCxfData = true;
    QString m_profileFilename;
    bool m_ownsPlusNColorInfo = true;
};

#endif
