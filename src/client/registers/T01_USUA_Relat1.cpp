/*
 * Builds the users list report. Validacao reads every user into a local table, copies each row
 * into DM->RelMemTable without the password column, and points the report pipeline at it. Preview,
 * print and spreadsheet export each run Validacao first and go on to the template only when it
 * answers true.
 */
#include "T01_USUA_Relat1.h"
#include "RegistroNome.h"

#include "shell/DataModu.h"
#include "shell/FuncTAB_USUA.h"
#include "shell/templates/Protegido.h"

#include <QApplication>
#include <QPushButton>

TFormT01_USUA_Relat1::TFormT01_USUA_Relat1(QWidget* pai) : TModeloRelatorio(pai)
{
    setObjectName(QStringLiteral("FormT01_USUA_Relat1"));
    setWindowTitle(QStringLiteral("Relatório dos Usuários"));
    // montaListaNomes lays out the one-column name list over T01_Usuario and returns the caption
    // label kept in Label1.
    Label1 = Registros::montaListaNomes(*this, QStringLiteral("Listagem dos usuários"),
                                        QStringLiteral("Nome do Usuário"), QStringLiteral("ppUsuario"),
                                        QStringLiteral("T01_Usuario"));
}

bool TFormT01_USUA_Relat1::Validacao()
{
    return Protegido::executa(this, BotaoVisualiza, [this] {
        // The wait cursor is set before the read; on failure the catch restores it before
        // rethrowing.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            TabelaMemoria& rel = DM->RelMemTable;
            rel.fecha();
            DataSource1->defineTabela(&rel);
            // The rows go to a local table first, so the password column never exists in the
            // report's table at all.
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
            // The index is cleared before the fields are redefined, so rows keep the order of the
            // server's answer.
            rel.defineIndiceCampos(QString());
            rel.defineCampos(campos);
            rel.abre();
            // Each listed user is copied into rel as one row, with only the columns kept in
            // campos.
            for (lidos.primeiro(); !lidos.eof(); lidos.proximo())
                rel.copiaRegistroDe(lidos);
            // The table is rewound so the pipeline starts at the first user.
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
    // Each button reloads the list, so the output shows the users as they are at the moment of the
    // click.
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
