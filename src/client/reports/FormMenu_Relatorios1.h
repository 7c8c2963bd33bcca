#pragma once
// TMenuRelatorios1: the reports page, opened as the main window's tab "Relatórios".
// A scroll box `ScrollBox1` holds three columns of panels (276 pixels wide); each panel has a
// caption bar 26 pixels high and its buttons stacked under it.
//
// Its 49 buttons mirror the main window's report actions: a button is enabled exactly when its
// action is and shows the action's caption (taken each time the page is shown). A click creates the
// report window, shows it modally and frees it when it closes.
//
// The report windows of the registers and of the reports menu are known here. Another area whose
// report windows this page opens registers them by button name:
//     TMenuRelatorios1::DefineJanela("SpeedButton18", [] { return new TFormT05_LOTE_Relat1; });
// A button whose window is not registered stays disabled.
#include <QWidget>

#include <functional>
#include <vector>

class QDialog;
class QFrame;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class TMenuRelatorios1 : public QWidget {
    Q_OBJECT
public:
    explicit TMenuRelatorios1(QWidget* pai = nullptr);

    QScrollArea* ScrollBox1;
    // Appends a panel to column 0, 1 or 2 and returns it; its layout (a QVBoxLayout) takes the buttons.
    QFrame* adicionaPainel(int coluna, const QString& nome, const QString& titulo);
    static constexpr int kLarguraPainel = 276;

    // One button of the page (its objectName is the name of the table: "SpeedButton01"...).
    struct DefBotao {
        const char* botao;   // "SpeedButton11"
        const char* painel;  // the panel's object name
        const char* acao;    // the main window's action: "REL4_RelacaoGrupos"
    };
    static const std::vector<DefBotao>& botoes();
    QPushButton* botao(const QString& nome) const;

    // The window a button opens (the report windows of another area register theirs).
    static void DefineJanela(const QString& botao, std::function<QDialog*()> criaJanela);
    static bool TemJanela(const QString& botao);

public slots:
    // Opens the button's window modally and frees it when it closes.
    void Abre(const QString& botao);
    void SpeedButton01Click();
    void SpeedButton02Click();
    void SpeedButton03Click();
    void SpeedButton04Click();
    void SpeedButton05Click();
    void SpeedButton10Click();
    void SpeedButton11Click();
    void SpeedButton12Click();
    void SpeedButton13Click();
    void SpeedButton14Click();
    void SpeedButton15Click();
    void SpeedButton16Click();
    void SpeedButton18Click();
    void SpeedButton19Click();
    void SpeedButton21Click();
    void SpeedButton22Click();
    void SpeedButton25Click();
    void SpeedButton26Click();
    void SpeedButton41Click();
    void SpeedButton42Click();
    void SpeedButton43Click();
    void SpeedButton44Click();
    void SpeedButton45Click();
    void SpeedButton46Click();
    void SpeedButton47Click();
    void SpeedButton48Click();
    void SpeedButton51Click();
    void SpeedButton52Click();
    void SpeedButton53Click();
    void SpeedButton54Click();
    void SpeedButton55Click();
    void SpeedButton56Click();
    void SpeedButton57Click();
    void SpeedButton58Click();
    void SpeedButton59Click();
    void SpeedButton60Click();
    void SpeedButton61Click();
    void SpeedButton62Click();
    void SpeedButton63Click();
    void SpeedButton64Click();
    void SpeedButton65Click();
    void SpeedButton66Click();
    void SpeedButton67Click();
    void SpeedButton68Click();
    void SpeedButton69Click();
    void SpeedButton81Click();
    void SpeedButton91Click();
    void SpeedButton92Click();
    void SpeedButton93Click();

    // Takes every button's state and caption from its action.
    virtual void FormShow();

protected:
    void showEvent(QShowEvent* ev) override;

private:
    QVBoxLayout* m_colunas[3];
};

extern TMenuRelatorios1* MenuRelatorios1;
