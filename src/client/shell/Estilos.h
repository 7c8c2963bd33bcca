#pragma once
// GerenciadorEstilos: the program's visual styles.
//
// Eight styles in a fixed order, which is also the meaning of Config1.ini's "Skin" (a position in
// this list, counted from 0): "Auric", "Cyan Night", "Iceberg Classico", "Luna", "Silver",
// "Slate Classico", "TabletDark" and, last, the plain "Sistema". Each is Fusion with a palette of its
// own and the "#" password character; "Sistema" is Fusion's own palette.
//
// Every colour a window uses comes from here, so that a dark style stays dark everywhere and every
// text keeps its contrast:
//  - AplicaFolha(widget, "#Menu { background: @menu; color: @menuTexto; }") sets a style sheet with
//    the @names replaced and sets it again whenever the style changes; a sheet that gives a part a
//    ground gives the captions drawn on it their colour too (Fundo() writes both);
//  - Icone() gives the program's single-colour pictures drawn in one of those colours (the button
//    text by default, muted on a disabled button), always in the style in use;
//  - Cores() and Cor() give the same colours for painting code (connect to Notificador()'s
//    estiloAlterado()).
#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPalette>
#include <QString>
#include <QStringList>

class QWidget;

// The colours of a style beyond its palette.
struct CoresEstilo {
    bool escuro = false;          // dark backgrounds, light text
    QColor faixaInicio;           // title strips: gradient from this colour...
    QColor faixaFim;              // ...to this one (white text on both)
    QColor menu;                  // side menu and sub-menu pages
    QColor menuTexto;
    QColor menuDestaque;          // button under the mouse in the menus
    QColor painel;                // tool bars, status bar, button bars, tab bar
    QColor painelTexto;
    QColor borda;                 // thin separating lines
    QColor abaAtiva;              // the chosen tab
    QColor abaAtivaTexto;
    QColor aba;                   // the other tabs
    QColor abaTexto;
    QColor suave;                 // secondary text (notes, captions of less weight)
    QColor listra;                // every second grid row
    QColor listraTexto;
    QColor aviso;                 // text that warns (red family, readable on the window colour)
    QColor contorno;              // frames of edits and boxes of check boxes: 3:1 against every ground
    QColor sucesso;               // the success toast (sky blue in every style)...
    QColor sucessoTexto;          // ...with dark text
};

class GerenciadorEstilos : public QObject {
    Q_OBJECT
public:
    // The style names in the order of their positions.
    static QStringList Nomes();
    // Position of a name in Nomes(); -1 when it is not one of them.
    static int Indice(const QString& nome);
    // Applies the style to the whole application at once: every open window takes it. False (and
    // nothing changes) for an unknown name or position.
    static bool Aplica(const QString& nome);
    static bool Aplica(int indice);
    // The style in use ("" before the first Aplica).
    static QString Atual();

    // A style's palette and colours (those of the style in use when the name is empty or unknown).
    static QPalette Paleta(const QString& nome);
    static CoresEstilo CoresDe(const QString& nome);
    static CoresEstilo Cores();

    // Replaces the @names of a style sheet with the colours of the style in use: @janela, @texto,
    // @base, @botao, @botaoTexto, @destaque, @destaqueTexto, @link, @desabilitado (disabled captions
    // and pictures), @botaoDesabilitado (the text of a disabled button), @figuraDesabilitada (the
    // figures of a disabled edit, 4.5:1 against its ground), @dicaBase,
    // @dicaTexto, @faixaTexto (the text on the title strips) and the members of CoresEstilo
    // (@faixaInicio, @menu, @menuTexto, ..., @aviso, @contorno, @sucesso, @sucessoTexto). Unknown
    // names stay as written.
    static QString Folha(const QString& modelo);
    // Sets Folha(modelo) on the widget now and again after every change of style.
    static void AplicaFolha(QWidget* widget, const QString& modelo);
    // Sheet rules (with @names) that give the parts matching `seletor` the ground @`fundo` and the
    // labels, check boxes, radio buttons and group-box titles drawn on it the text colour @`texto`
    // (@desabilitado while disabled).
    static QString Fundo(const QString& seletor, const QString& fundo, const QString& texto);
    // The colour of one @name (without the "@") in the style in use; invalid for an unknown name.
    static QColor Cor(const QString& nome);
    // A single-colour picture of the program's resources (an SVG file drawn in one colour) drawn in
    // the colour @`cor` of the style in use, and in @botaoDesabilitado on a disabled control. It follows
    // every change of style by itself.
    static QIcon Icone(const QString& recurso, const QString& cor = QStringLiteral("botaoTexto"));

    // Emits estiloAlterado(nome) after every Aplica.
    static GerenciadorEstilos* Notificador();

signals:
    void estiloAlterado(const QString& nome);

private:
    using QObject::QObject;
};
