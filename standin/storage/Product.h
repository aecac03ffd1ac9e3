#pragma once

#include <QString>

// One catalogue row as stored.
struct Product
{
    int id = 0;
    QString code;    // the distributor's product code, shown as "Barkod"
    QString barcode; // EAN-13
    QString name;
    QString otherName;
    QString oem1, oem2, oem3, oem4, oemNo;
    QString finishCode;
    QString makerCode;
    QString brand;
    QString model;
    QString mainGroup;
    QString subGroup;
    QString specialCode;
    QString unit = QStringLiteral("ADET");
    QString dpCode;
    QString pCode;
    int vat = 20;
    double listPrice = 0;
    double campaignPrice = 0; // 0 = not on campaign
    bool campaign = false;
    double stockQty = 0;
    double receivedQty = 0;
    double orderedQty = 0;
    int state = 1; // DURUM code
    bool isNew = false;
    bool hasPicture = false;
    bool active = true; // false: no longer carried, kept for the records that name it
};
