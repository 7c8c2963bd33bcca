#include "T01_USUA_Relat1.h"

#include "shell/DataModu.h"
#include "shell/FuncTAB_USUA.h"
#include "shell/templates/Protegido.h"

#include "platform/report/GradeColunas.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Relatorios::Alinhamento;
using Relatorios::Banda;
using Relatorios::Fonte;
using Relatorios::GradeColunas;

TFormT01_USUA_Relat1::TFormT01_USUA_Relat1(QWidget* pai) : TModeloRelatorio(pai)
{
    setObjectName(QStringLiteral("FormT01_USUA_Relat1"));
    setWindowTitle(QStringLiteral("Relatório dos Usuários"));
    auto* v = new QVBoxLayout(ScrollBoxInterno);
    Label1 = new QLabel(QStringLiteral("Listagem dos usuários"), ScrollBoxInterno);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont negrito = Label1->font();
    negrito.setBold(true);
    Label1->setFont(negrito);
    v->addStretch(1);
    v->addWidget(Label1);
    v->addStretch(1);

    // The heading centred over a rule of 39 dashes; one stretching name per user under it.
    const Fonte c10 = Fonte::courier(10);
    const QString regua(39, QLatin1Char('-'));
    const GradeColunas g(regua, c10);
    Banda* cab = ppReport1HeaderBand1();
    const double topo = AlturaCabecalho + 1;
    cab->adicionaRotulo(QStringLiteral("ppCabecalho"), g.area(0, 0, topo), QStringLiteral("Nome do Usuário"), c10,
                        Alinhamento::Centro);
    cab->adicionaRotulo(QStringLiteral("ppRegua"), g.area(0, 1, topo), regua, c10);
    cab->altura = topo + 2 * g.alturaLinha() + 1;
    Banda* det = ppReport1DetailBand1();
    det->altura = g.alturaLinha();
    det->adicionaMemo(QStringLiteral("ppUsuario"), g.area(0), QStringLiteral("T01_Usuario"), c10);
}

bool TFormT01_USUA_Relat1::Validacao()
{
    return Protegido::executa(this, BotaoVisualiza, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            TabelaMemoria& rel = DM->RelMemTable;
            rel.fecha();
            DataSource1->defineTabela(&rel);
            TabelaMemoria lidos;
            FuncTAB_USUA::Consulta_USUA(lidos, QString());
            // A failure the server reports leaves nothing to print: said so, not shown as an empty list.
            if (!lidos.aberta() || lidos.vazia())
                throw ErroVorrelo(QStringLiteral("Não existem registros que atendam ao filtro informado."));
            // Every column of the answer but the password's: the export writes the report's rows whole.
            QList<DefCampo> campos;
            for (const DefCampo& c : lidos.campos())
                if (c.nome.compare(QLatin1String("T01_Senha"), Qt::CaseInsensitive) != 0)
                    campos << c;
            rel.defineIndiceCampos(QString());
            rel.defineCampos(campos);
            rel.abre();
            for (lidos.primeiro(); !lidos.eof(); lidos.proximo())
                rel.copiaRegistroDe(lidos);
            rel.primeiro();
            ppDBPipeline1.defineFonte(DataSource1);
        } catch (...) {
            CursorNormal();
            throw;
        }
    });
}

void TFormT01_USUA_Relat1::ppReport1HeaderBand1BeforePrint()
{
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
    ppRelator()->texto = QStringLiteral("Relação dos Usuários");
}

void TFormT01_USUA_Relat1::BotaoVisualizaClick()
{
    if (Validacao())
        TModeloRelatorio::BotaoVisualizaClick();
}

void TFormT01_USUA_Relat1::BotaoImprimeClick()
{
    if (Validacao())
        TModeloRelatorio::BotaoImprimeClick();
}

void TFormT01_USUA_Relat1::BotaoExcelClick()
{
    if (Validacao())
        TModeloRelatorio::BotaoExcelClick();
}
