// Building the main window's controls, top to bottom.
#include "app/TForm1.h"

#include "platform/widgets/RealTimeMarquee.h"
#include "shell/GeneralMenu.h"
#include "shell/HeaderPanel.h"
#include "shell/PageArea.h"
#include "shell/SearchBar.h"
#include "shell/StatusLegend.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int AltPanelYuksekligi = 40;
constexpr int PencereYaziBoyu = 10;
constexpr int HaberYaziBoyu = 24; // pixels
constexpr int HaberAraligi = 5;   // percent of the line's width between two news items

// Tahoma where the system has it; otherwise a font with every Turkish letter.
QString pencereYaziAilesi()
{
    const QStringList families = QFontDatabase::families();
    for (const QString &aile : {u"Tahoma"_s, u"DejaVu Sans"_s, u"Liberation Sans"_s}) {
        if (families.contains(aile, Qt::CaseInsensitive))
            return aile;
    }
    return {};
}

} // namespace

void TForm1::pencereKur()
{
    QFont yazi = font();
    const QString aile = pencereYaziAilesi();
    if (!aile.isEmpty())
        yazi.setFamily(aile);
    yazi.setPointSize(PencereYaziBoyu);
    yazi.setBold(true);
    // Also the application's: widgets under a style sheet take their font from it, not the window.
    QApplication::setFont(yazi);
    setFont(yazi);

    genelMenu = new GeneralMenu(this);
    ust = new HeaderPanel(genelMenu, this);
    arama = new SearchBar(this);

    ustBanner = new QLabel(this);
    ustBanner->setObjectName(u"ustbanner"_s);
    ustBanner->setAlignment(Qt::AlignCenter);
    // The strip takes the height of the banner the server sends; none at start.
    ustBanner->setFixedHeight(0);

    sayfaAlani = new PageArea(this);
    auto *lejant = new StatusLegend(this);
    // The stock states mean nothing beside the account statement and the payment page.
    connect(sayfaAlani, &PageArea::sayfaGosterildi, lejant,
            [lejant](Sayfa sayfa) { lejant->setVisible(sayfa != Sayfa::CariEkstre && sayfa != Sayfa::SanalPos); });

    altPanel = new QFrame(this);
    altPanel->setObjectName(u"Panel5"_s);
    altPanel->setFixedHeight(AltPanelYuksekligi);
    kayanYazi = new TRealTimeMarquee(altPanel);
    kayanYazi->setObjectName(u"kayanyazi"_s);
    kayanYazi->setFixedHeight(AltPanelYuksekligi);
    QFont haberYazisi(u"Arial"_s);
    haberYazisi.setPixelSize(HaberYaziBoyu);
    kayanYazi->setFont(haberYazisi);
    kayanYazi->setSpacing(HaberAraligi);
    altBant = new TRealTimeMarquee(altPanel);
    altBant->setObjectName(u"RealTimeMarquee1"_s);
    altBant->setFixedHeight(0);
    altBant->hide();
    auto *altYerlesim = new QVBoxLayout(altPanel);
    altYerlesim->setContentsMargins(0, 0, 0, 0);
    altYerlesim->setSpacing(0);
    altYerlesim->addWidget(altBant);
    altYerlesim->addWidget(kayanYazi);

    auto *merkez = new QWidget(this);
    auto *yerlesim = new QVBoxLayout(merkez);
    yerlesim->setContentsMargins(0, 0, 0, 0);
    yerlesim->setSpacing(0);
    yerlesim->addWidget(ust);
    yerlesim->addWidget(arama);
    yerlesim->addWidget(ustBanner);
    yerlesim->addWidget(sayfaAlani, 1);
    yerlesim->addWidget(lejant);
    yerlesim->addWidget(altPanel);
    setCentralWidget(merkez);

    connect(genelMenu->G1(), &QAction::triggered, this, &TForm1::close);
    connect(genelMenu->webSitesi(), &QAction::triggered, this, &TForm1::WebSitesiAc);
    // Connected with the screens after the login; until then the button is inert.
    arama->musteritus()->setEnabled(false);
    arama->araedit()->setFocus();
}
