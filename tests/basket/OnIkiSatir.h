#pragma once

#include <QString>

// Twelve pasted lines under a header: good lines, a duplicate written differently, Turkish decimal
// commas and thousands, and every kind of bad quantity.
inline const QString onIkiSatir = QStringLiteral("Parça No\tMiktar\r\n"
                                                 "QO-FILTRE-1\t2\r\n"
                                                 "8690000910011\t3\r\n"
                                                 "11 42 7 953 129\t1\r\n"
                                                 "QO-TEK\t1,5\r\n"
                                                 "YOK-BÖYLE-BİR-PARÇA\t4\r\n"
                                                 "QO-FILTRE-2\tiki\r\n"
                                                 "W 712/95\t0\r\n"
                                                 "QO-LAMBA\t-3\r\n"
                                                 "qo-filtre-1\t5\r\n"
                                                 "QO-FİLTRE-3\t1.000\r\n"
                                                 "QO-TEK\t2,5\r\n"
                                                 "W71295\t200000\r\n");
