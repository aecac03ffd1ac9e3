# Precompiled Qt headers. Parsing Qt's headers again in every file was most of a clean build: each library
# precompiles the headers of its kind once, and the tests, one or two files a program, share one precompiled
# header per folder built with the same flags they have.
option(ORVANE_PCH "Precompile the Qt headers most files include" ON)

set(ORVANE_PCH_CORE
    <QByteArray> <QDateTime> <QDir> <QFile> <QHash> <QList> <QObject> <QPointer> <QString> <QStringList>
    <QTimer> <QVariant>)
set(ORVANE_PCH_WIDGETS
    ${ORVANE_PCH_CORE} <QApplication> <QBoxLayout> <QDialog> <QLabel> <QLineEdit> <QMenu> <QPainter>
    <QPushButton> <QTableView> <QWidget>)
set(ORVANE_PCH_TESTS ${ORVANE_PCH_WIDGETS} <QSignalSpy> <QTemporaryDir> <QTest>)

# orvane_precompile(TARGET CORE|WIDGETS)
function(orvane_precompile target kind)
    if(ORVANE_PCH)
        target_precompile_headers(${target} PRIVATE ${ORVANE_PCH_${kind}})
    endif()
endfunction()

# orvane_precompile_like(TARGET FROM): TARGET uses the header FROM precompiled; both must have the same flags.
function(orvane_precompile_like target from)
    if(ORVANE_PCH)
        target_precompile_headers(${target} REUSE_FROM ${from})
    endif()
endfunction()
