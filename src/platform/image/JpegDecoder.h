#pragma once

#include <QByteArray>
#include <QString>

// Decodes JPEG bytes from the server with libjpeg. A corrupt or truncated picture is rejected with
// a reason instead of ending the process: libjpeg's fatal errors come back here, its warnings (a
// premature end of data among them) count as failures.
// Pixels come out row by row without padding: RGB (3 bytes a pixel) or grey (1 byte a pixel).
struct JpegResult
{
    int width = 0;
    int height = 0;
    int channels = 0;  // 3 RGB, 1 grey; 0 on failure
    QByteArray pixels; // width * height * channels bytes
    QString error;
    bool ok() const { return channels != 0; }
};

JpegResult decodeJpeg(const QByteArray &data);
