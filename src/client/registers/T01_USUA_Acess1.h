#pragma once
// TFormT01_USUA_Acess1: the access rights of one user ("Permissões de Acesso"), opened modally by
// the users browse window. One row per action of the main window (category and caption), the
// "99 Sistema" ones left out; a tick means the user may NOT use that option. The stored rights are
// captions (T02_Acao), so a row is ticked when its caption was stored (the first row of that caption
// in the grid's order). OK saves every row with "GravaAcessos"; the rights take effect at the user's
// next login.
//
// When the stored rights cannot be read the window says so and OK stays disabled: saving the
// unticked rows would erase restrictions nobody saw.
#include "platform/dataset/TabelaMemoria.h"

#include <QDialog>

class FonteDados;
class GradeDados;
class QLabel;
class QPushButton;

class TFormT01_USUA_Acess1 : public QDialog {
    Q_OBJECT
public:
    // Without a parent the main window is the owner (the window is centred on it).
    explicit TFormT01_USUA_Acess1(QWidget* pai = nullptr);
    ~TFormT01_USUA_Acess1() override;

    // ---- components (objectName = member name) ----
    QLabel* Label1;                 // "Marque as opções que o usuário NÃO poderá acessar." (bold)
    QPushButton* BotaoMarcar;       // "Marcar Todos"
    QPushButton* BotaoDesmarcar;    // "Desmarcar Todos"
    GradeDados* DBGrid1;            // Check (40), Categoria (200), Opcao; no title row
    QPushButton* BotaoOK;           // "Grava informações no banco de dados."
    QPushButton* BotaoFechar;       // "Fechar"
    TabelaMemoria* MemTable1;       // the grid: Check, Categoria, Opcao, NumUsuario; by "Categoria;Opcao"
    TabelaMemoria* MemTable2;       // the stored captions (T02_Acao)
    FonteDados* DataSource1;        // over MemTable1

    qint64 vNumUsuario = 0;         // the user whose rights are edited (set before the window is shown)

    // The grid's table, reopened empty.
    void PreparaTabela();
    // One row per action (category not "99 Sistema"), then the stored captions ticked.
    void PreparaRegistros();
    // Every row's Check set to the value; back to the first row.
    void MarcaDesmarca(bool valor);

public slots:
    void DBGrid1CellClick();        // inverts the current row's Check
    void BotaoMarcarClick();
    void BotaoDesmarcarClick();
    void BotaoOKClick();
    void BotaoFecharClick();

protected:
    void FormShow();
    void FormKeyDown(QKeyEvent* evento);

    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    void reject() override;

private:
    bool m_mostrada = false;
};
