// Opens the training videos: the video service's page for a video name in the user's language,
// straight away or after checking that the service answers, or a local copy.
#ifndef VELQUOR_VIDEOLINK_H
#define VELQUOR_VIDEOLINK_H

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QWidget>

class VideoLink : public QObject {
    Q_OBJECT
public:
    // The host of the video service.
    static const QString videoHost;
    // %1 the video name, %2 the language, %3 the platform.
    static const QString defaultAddressTemplate;

    // Made with parent on the first call; later calls return it and ignore parent.
    static VideoLink* instance(QObject* parent);
    static void resetForTests();

    void openVideo(const QString& videoName);
    // Shows a progress dialog while the service is asked; opens the video when it answers and tells
    // the user when it does not.
    void openVideoChecked(const QString& videoName);
    void openStoredVideo();
    void openLocalVideo();

    QString videoAddress(const QString& videoName) const;
    QString storedVideoAddress() const { return m_videoUrl; }
    QProgressDialog* progressDialog() const { return m_progress; }

    static void openWebAddress(const QString& address);
    // "<base name>_<language>", with the first of the user's languages that the program offers.
    static QString localizedName(const QString& baseName);

public slots:
    void onVideoRequestFinished(bool success);
    void onVideoCancel();

private:
    explicit VideoLink(QObject* parent);
    ~VideoLink() override;

    QString m_videoName;
    QString m_videoUrl;
    QString m_addressTemplate;
    QPointer<QProgressDialog> m_progress;
    QPointer<QWidget> m_parentWidget;
};

#endif
