#pragma once
// The users list report ("Relação dos Usuários"): every user the server lists, one name per line, in
// the order of the answer. The report's rows (DM->RelMemTable, which the spreadsheet export writes
// whole) never hold a password column.
#include "shell/templates/FormModelo_Relatorio.h"

class QLabel;

class TFormT01_USUA_Relat1 : public TModeloRelatorio {
    Q_OBJECT
public:
    explicit TFormT01_USUA_Relat1(QWidget* pai = nullptr);

    QLabel* Label1;   // "Listagem dos usuários"

    // Loads DM->RelMemTable with Consulta_USUA (empty filter) less the password column; a failure,
    // or a list that came back empty, is shown and answers false.
    bool Validacao() override;
    void ppReport1HeaderBand1BeforePrint() override;

public slots:
    void BotaoVisualizaClick() override;
    void BotaoImprimeClick() override;
    void BotaoExcelClick() override;
};
