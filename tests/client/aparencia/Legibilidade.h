#pragma once
// Legibility measured on the rendered pixels of a window.
//
// For every visible label, check box, radio button, push/tool button, group-box title, line edit
// (spin boxes and date edits included), combo box and memo of a window, the window is rendered
// twice over the control's place: as it is, and with the control's text (or picture) taken away.
// The pixels that differ are the text's; each is compared with the pixel at the same place in the
// second rendering, which is what lies behind it. The contrast ratio (WCAG) of the strong end of
// those pairs must reach 4.5 for text (3 for large text: 24 px, or bold and 19 px), 3 for text of a
// disabled control and 3 for the picture of an enabled button. The figures of an edit, and the text
// of a drop-down box, are text whether the box is enabled or not (a disabled box shows a total, a
// balance or a name to be read). A
// one-line caption must also fit the width it is given.
//
// The parts that make a control out (WCAG 1.4.11) are measured the same way, at 3: the box of an
// unticked check box or radio button, the check boxes drawn in a grid's cells, and the frame of an
// enabled edit, spin box or combo box, each side of it against what lies on that side.
// medeLista() measures the current row of an open drop-down list: marked over all its columns, at
// 3 against the list. medeCalendario() measures a calendar's day names and the days of the month it
// shows, weekends and the chosen day included, at 4.5.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOption>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>

namespace legibilidade {

inline double luminancia(QRgb c)
{
    auto canal = [](int v8) {
        const double v = v8 / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * canal(qRed(c)) + 0.7152 * canal(qGreen(c)) + 0.0722 * canal(qBlue(c));
}

inline double contraste(QRgb a, QRgb b)
{
    double la = luminancia(a), lb = luminancia(b);
    if (la < lb)
        std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

// The contrast of a text against the ground it is drawn on, from the pixels that differ between the
// two renderings (with the text, without it). The text's colour is that of the pixel that stands out
// most against what lies behind it; the result is that colour against what lies behind each pixel of
// the text, at the low end (the 2nd percentile): where the ground is least favourable (the light end
// of a gradient under light text, say), not only where it is best. 1 when nothing differs (the text
// cannot be seen at all). With `parte` another point of the pixels' own contrasts instead (0.8: what
// four in five of a picture's pixels reach against what lies behind them).
inline double contrasteDiferenca(const QImage& com, const QImage& sem, int* pixels = nullptr, double parte = 0.02)
{
    struct Par {
        QRgb texto, fundo;
        double c;
    };
    QVector<Par> pares;
    const QImage a = com.convertToFormat(QImage::Format_RGB32);
    const QImage b = sem.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height() && y < b.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width() && x < b.width(); ++x)
            if (la[x] != lb[x])
                pares << Par{la[x], lb[x], contraste(la[x], lb[x])};
    }
    if (pixels)
        *pixels = int(pares.size());
    if (pares.isEmpty())
        return 1.0;
    std::sort(pares.begin(), pares.end(), [](const Par& x, const Par& y) { return x.c > y.c; });
    if (parte > 0.02) {
        const qsizetype k = qsizetype(pares.size() * parte);
        return pares.at(std::min<qsizetype>(pares.size() - 1, k)).c;
    }
    // A pixel of the text never stands out more than one wholly covered by it: the strongest pixel
    // has the text's colour.
    const QRgb cor = pares.front().texto;
    // The text's own pixels (of nearly its colour; the blended edges of the letters left out), each
    // against what lies behind it.
    QVector<double> sobre;
    sobre.reserve(pares.size());
    for (const Par& p : pares)
        if (contraste(p.texto, cor) < 1.1)
            sobre << contraste(cor, p.fundo);
    std::sort(sobre.begin(), sobre.end());
    return sobre.at(std::min<qsizetype>(sobre.size() - 1, std::max<qsizetype>(2, qsizetype(sobre.size() * 0.02))));
}

// The contrast of one side of a frame: along each of the two outermost lines of the picture on that
// side, corners left out, each pixel against the same pixel without the frame; the median of the
// line where the frame stands out most.
inline double contrasteLado(const QImage& com, const QImage& sem, Qt::Edge lado)
{
    const QImage a = com.convertToFormat(QImage::Format_RGB32);
    const QImage b = sem.convertToFormat(QImage::Format_RGB32);
    const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
    const int canto = 4;
    double melhor = 1.0;
    for (int recuo = 0; recuo < 2; ++recuo) {
        QVector<double> c;
        auto ponto = [&](int x, int y) { c << contraste(a.pixel(x, y), b.pixel(x, y)); };
        if (lado == Qt::TopEdge || lado == Qt::BottomEdge) {
            const int y = lado == Qt::TopEdge ? recuo : h - 1 - recuo;
            for (int x = canto; x < w - canto; ++x)
                ponto(x, y);
        } else {
            const int x = lado == Qt::LeftEdge ? recuo : w - 1 - recuo;
            for (int y = canto; y < h - canto; ++y)
                ponto(x, y);
        }
        if (c.isEmpty())
            continue;
        std::sort(c.begin(), c.end());
        melhor = std::max(melhor, c.at(c.size() / 2));
    }
    return melhor;
}

struct Falha {
    QString controle;   // objectName or class, and the text
    QString oque;       // "texto", "figura", "caixa", "moldura", "linha atual", "cortado", "marcada"
    double valor;
    double minimo;
    QString descricao() const
    {
        if (oque == QLatin1String("cortado"))
            return QStringLiteral("%1: texto cortado (precisa de %2 px, tem %3)")
                .arg(controle)
                .arg(valor, 0, 'f', 0)
                .arg(minimo, 0, 'f', 0);
        if (oque == QLatin1String("marcada"))
            return QStringLiteral("%1: linha atual marcada em %2% da largura (mínimo %3%)")
                .arg(controle)
                .arg(valor, 0, 'f', 0)
                .arg(minimo, 0, 'f', 0);
        return QStringLiteral("%1: %2 com contraste %3 (mínimo %4)")
            .arg(controle, oque)
            .arg(valor, 0, 'f', 2)
            .arg(minimo, 0, 'f', 1);
    }
};

class Medidor {
public:
    explicit Medidor(QWidget* janela) : m_janela(janela) {}

    // Gives every empty editable line edit a text, so that there is something to read.
    void preencheEditsVazios(const QString& texto = QStringLiteral("ALMOX 1234"))
    {
        for (QLineEdit* e : m_janela->findChildren<QLineEdit*>()) {
            if (!e->isVisible() || !e->text().isEmpty() || e->echoMode() == QLineEdit::NoEcho)
                continue;
            if (qobject_cast<QComboBox*>(e->parentWidget()))
                continue;
            const QSignalBlocker b(e);
            e->setText(texto);
        }
    }

    QList<Falha> mede()
    {
        m_falhas.clear();
        const QList<QWidget*> todos = m_janela->findChildren<QWidget*>();
        for (QWidget* w : todos) {
            if (!w->isVisible() || w->window() != m_janela || regiao(w).isEmpty())
                continue;
            if (auto* l = qobject_cast<QLabel*>(w))
                medeRotulo(l);
            else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                medeBotao(b);
                medeCaixa(b);
            } else if (auto* g = qobject_cast<QGroupBox*>(w))
                medeGrupo(g);
            else if (auto* e = qobject_cast<QLineEdit*>(w)) {
                medeEdit(e);
                if (!qobject_cast<QAbstractSpinBox*>(e->parentWidget()) && !qobject_cast<QComboBox*>(e->parentWidget()))
                    medeMoldura(e, [e] { return e->hasFrame(); }, [e](bool f) { e->setFrame(f); });
            } else if (auto* sb = qobject_cast<QAbstractSpinBox*>(w))
                medeMoldura(sb, [sb] { return sb->hasFrame(); }, [sb](bool f) { sb->setFrame(f); });
            else if (auto* c = qobject_cast<QComboBox*>(w))
                medeCombo(c);
            else if (auto* v = qobject_cast<QAbstractItemView*>(w))
                medeMarcasGrade(v);
            else if (auto* t = qobject_cast<QTextEdit*>(w))
                medeMemo(t);
            else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
                medeMemoSimples(t);
        }
        return m_falhas;
    }

private:
    // The visible part of the widget, in the window's coordinates.
    QRect regiao(QWidget* w) const
    {
        const QRect vis = w->visibleRegion().boundingRect();
        if (vis.isEmpty())
            return {};
        return QRect(w->mapTo(m_janela, vis.topLeft()), vis.size());
    }

    QImage imagem(const QRect& r) const { return m_janela->grab(r).toImage(); }

    // Renders the widget's place, takes its text away, renders again, puts it back.
    double diferenca(QWidget* w, const std::function<void()>& tira, const std::function<void()>& repoe)
    {
        const QRect r = regiao(w);
        const QImage com = imagem(r);
        tira();
        const QImage sem = imagem(r);
        repoe();
        return contrasteDiferenca(com, sem);
    }

    static bool grande(const QWidget* w)
    {
        const QFontInfo f(w->font());
        return f.pixelSize() >= 24 || (f.bold() && f.pixelSize() >= 19);
    }

    static QString nome(const QWidget* w, const QString& texto)
    {
        const QString n = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        QString t = texto;
        t.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (t.size() > 48)
            t = t.left(45) + QStringLiteral("...");
        return t.isEmpty() ? n : QStringLiteral("%1 \"%2\"").arg(n, t);
    }

    void confere(QWidget* w, const QString& texto, const QString& oque, double valor, double minimo)
    {
        if (valor + 1e-9 < minimo)
            m_falhas << Falha{nome(w, texto), oque, valor, minimo};
    }

    void confereTexto(QWidget* w, const QString& texto, double valor)
    {
        const double minimo = !w->isEnabled() ? 3.0 : grande(w) ? 3.0 : 4.5;
        confere(w, texto, QStringLiteral("texto"), valor, minimo);
    }

    // The figures of an edit, enabled or not.
    void confereFigura(QWidget* w, const QString& texto, double valor)
    {
        confere(w, texto, w->isEnabled() ? QStringLiteral("texto") : QStringLiteral("texto desabilitado"), valor,
                grande(w) ? 3.0 : 4.5);
    }

    void confereLargura(QWidget* w, const QString& texto, int disponivel)
    {
        const QFontMetrics fm(w->font());
        int precisa = 0;
        for (const QString& linha : texto.split(QLatin1Char('\n')))
            precisa = std::max(precisa, fm.horizontalAdvance(linha));
        if (precisa > disponivel)
            m_falhas << Falha{nome(w, texto), QStringLiteral("cortado"), double(precisa), double(disponivel)};
    }

    void medeRotulo(QLabel* l)
    {
        if (!l->pixmap().isNull() && qobject_cast<QMessageBox*>(l->window())) {
            medeFiguraMensagem(l);
            return;
        }
        const QString texto = l->text();
        if (texto.trimmed().isEmpty() || !l->pixmap().isNull())
            return;
        confereTexto(l, texto, diferenca(l, [l] { l->setText(QString()); }, [l, texto] { l->setText(texto); }));
        const bool rico = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(texto));
        if (!l->wordWrap() && !rico) {
            QString simples = texto;
            simples.remove(QLatin1Char('&'));
            confereLargura(l, simples, l->contentsRect().width() - 2 * std::max(0, l->margin()) - std::max(0, l->indent()));
        }
    }

    // The picture of a message dialog (error, warning, information, question): the shape that tells
    // the kind of message, four in five of its pixels at 3 against the dialog's ground.
    void medeFiguraMensagem(QLabel* l)
    {
        const QPixmap figura = l->pixmap();
        const QRect r = regiao(l);
        const QImage com = imagem(r);
        l->setPixmap(QPixmap());
        const QImage sem = imagem(r);
        l->setPixmap(figura);
        confere(l, QString(), QStringLiteral("figura"), contrasteDiferenca(com, sem, nullptr, 0.8), 3.0);
    }

    void medeBotao(QAbstractButton* b)
    {
        const QString texto = b->text();
        const QIcon icone = b->icon();
        auto* tb = qobject_cast<QToolButton*>(b);
        const bool mostraTexto = !tb || tb->toolButtonStyle() != Qt::ToolButtonIconOnly;
        const bool temIcone = !icone.isNull() && !b->iconSize().isEmpty();
        // A picture of the same size that draws nothing keeps the layout of the button.
        QPixmap vazio(b->iconSize());
        vazio.fill(Qt::transparent);
        const QIcon transparente(vazio);

        if (mostraTexto && !texto.trimmed().isEmpty()) {
            if (temIcone)
                b->setIcon(transparente);
            const double c = diferenca(b, [b] { b->setText(QString()); }, [b, texto] { b->setText(texto); });
            if (temIcone)
                b->setIcon(icone);
            confereTexto(b, texto, c);
            QString simples = texto;
            simples.remove(QLatin1Char('&'));
            if (qobject_cast<QPushButton*>(b)) {
                const int margem = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
                const int extra = temIcone ? b->iconSize().width() + 4 : 0;
                confereLargura(b, simples, b->width() - margem - extra);
            } else if (!tb) {
                QStyleOptionButton o;
                o.initFrom(b);
                o.text = texto;
                const QRect area = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &o, b);
                confereLargura(b, simples, area.width());
            }
        }
        if (temIcone) {
            const double c = diferenca(b, [b, transparente] { b->setIcon(transparente); }, [b, icone] { b->setIcon(icone); });
            confere(b, texto.isEmpty() ? b->toolTip() : texto, QStringLiteral("figura"), c, 3.0);
        }
    }

    void medeGrupo(QGroupBox* g)
    {
        const QString titulo = g->title();
        if (titulo.trimmed().isEmpty())
            return;
        // Blanks of the same count keep the box's frame and margins as they are.
        const QString brancos(titulo.size(), QLatin1Char(' '));
        confereTexto(g, titulo, diferenca(g, [g, brancos] { g->setTitle(brancos); }, [g, titulo] { g->setTitle(titulo); }));
        confereLargura(g, titulo, g->width() - 8);
    }

    void medeEdit(QLineEdit* e)
    {
        const QString texto = e->text();
        if (texto.isEmpty() || e->echoMode() == QLineEdit::NoEcho)
            return;
        const QString lembrete = e->placeholderText();
        e->deselect();
        const QSignalBlocker bloqueio(e);
        // The text cursor would be measured with the text: the edit gives up the focus meanwhile.
        const bool focado = e->hasFocus();
        if (focado)
            e->clearFocus();
        // Without its text the edit shows nothing else either: no reminder, and no blanks of an input
        // mask (its separators would stand elsewhere).
        const QString mascara = e->inputMask();
        const double c = diferenca(
            e, [e] { e->setPlaceholderText(QString()); e->setInputMask(QString()); e->setText(QString()); },
            [e, texto, lembrete, mascara] { e->setInputMask(mascara); e->setText(texto); e->setPlaceholderText(lembrete); });
        if (focado)
            e->setFocus();
        QWidget* dono = e;
        if (auto* s = qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
            dono = s;
        else if (auto* cb = qobject_cast<QComboBox*>(e->parentWidget()))
            dono = cb;
        confereFigura(dono, e->echoMode() == QLineEdit::Normal ? texto : QStringLiteral("(senha)"), c);
    }

    // Paints a check box or radio button as its box alone, or as nothing at all.
    class PintaCaixa : public QObject {
    public:
        PintaCaixa(bool comCaixa, bool radio) : m_comCaixa(comCaixa), m_radio(radio) {}
        bool eventFilter(QObject* o, QEvent* ev) override
        {
            auto* b = qobject_cast<QAbstractButton*>(o);
            if (!b || ev->type() != QEvent::Paint)
                return false;
            if (m_comCaixa) {
                QStylePainter p(b);
                QStyleOptionButton opt;
                opt.initFrom(b);
                opt.state |= QStyle::State_Off;
                opt.rect = b->style()->subElementRect(m_radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                                      &opt, b);
                p.drawPrimitive(m_radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, opt);
            }
            return true;
        }

    private:
        bool m_comCaixa, m_radio;
    };

    // The box of an enabled, unticked check box or radio button against what lies behind it.
    void medeCaixa(QAbstractButton* b)
    {
        const bool radio = qobject_cast<QRadioButton*>(b) != nullptr;
        if ((!radio && !qobject_cast<QCheckBox*>(b)) || b->isChecked() || !b->isEnabled())
            return;
        const QRect r = regiao(b);
        auto renderiza = [&](bool comCaixa) {
            PintaCaixa filtro(comCaixa, radio);
            b->installEventFilter(&filtro);
            const QImage i = imagem(r);
            b->removeEventFilter(&filtro);
            return i;
        };
        const QImage com = renderiza(true);
        confere(b, b->text(), QStringLiteral("caixa"), contrasteDiferenca(com, renderiza(false)), 3.0);
    }

    // The frame of an enabled edit or spin box, each side against what shows there without it. A
    // frame drawn by a style sheet does not go with the edit's own frame and is left to the
    // colours' own check.
    void medeMoldura(QWidget* w, const std::function<bool()>& temMoldura, const std::function<void(bool)>& defineMoldura)
    {
        if (!w->isEnabled() || !temMoldura())
            return;
        const QRect r = regiao(w);
        if (r.size() != w->size())
            return;
        const QImage com = imagem(r);
        defineMoldura(false);
        const QImage sem = imagem(r);
        defineMoldura(true);
        int diferentes = 0;
        contrasteDiferenca(com, sem, &diferentes);
        if (diferentes == 0)
            return;
        double menor = 21.0;
        for (Qt::Edge lado : {Qt::TopEdge, Qt::BottomEdge, Qt::LeftEdge, Qt::RightEdge})
            menor = std::min(menor, contrasteLado(com, sem, lado));
        const auto* e = qobject_cast<QLineEdit*>(w);
        confere(w, e ? e->text() : QString(), QStringLiteral("moldura"), menor, 3.0);
    }

    // A grid cell that draws no check box.
    class SemMarca : public QStyledItemDelegate {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;

    protected:
        void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override
        {
            QStyledItemDelegate::initStyleOption(opcao, indice);
            opcao->features &= ~QStyleOptionViewItem::HasCheckIndicator;
        }
    };

    // The empty check boxes of a grid: in each column that has them, the first visible one that
    // is not on the current row, against its cell drawn without it.
    void medeMarcasGrade(QAbstractItemView* v)
    {
        QAbstractItemModel* m = v->model();
        if (!m || !v->isEnabled())
            return;
        QWidget* vp = v->viewport();
        for (int c = 0; c < m->columnCount(); ++c) {
            QModelIndex achado;
            for (int l = 0; l < m->rowCount() && !achado.isValid(); ++l) {
                const QModelIndex i = m->index(l, c);
                const QVariant marca = i.data(Qt::CheckStateRole);
                if (!marca.isValid() || marca.toInt() != Qt::Unchecked || l == v->currentIndex().row())
                    continue;
                if (vp->rect().contains(v->visualRect(i)))
                    achado = i;
            }
            if (!achado.isValid())
                continue;
            const QRect celula = v->visualRect(achado);
            const QRect r(vp->mapTo(m_janela, celula.topLeft()), celula.size());
            const QImage com = imagem(r);
            QAbstractItemDelegate* antes = v->itemDelegateForColumn(c);
            SemMarca sem;
            v->setItemDelegateForColumn(c, &sem);
            const QImage semMarca = imagem(r);
            v->setItemDelegateForColumn(c, antes);
            confere(v, QStringLiteral("coluna %1").arg(c), QStringLiteral("caixa"), contrasteDiferenca(com, semMarca), 3.0);
        }
    }

    // A drop-down box as it paints itself, against the same box painted with no item chosen (its
    // own painting again, only without the text): what lies behind the text is what the box draws.
    void medeCombo(QComboBox* c)
    {
        if (c->isEditable() || c->currentText().isEmpty())
            return;
        const int atual = c->currentIndex();
        const QString lembrete = c->placeholderText();
        const QSignalBlocker bloqueio(c);
        const double valor = diferenca(
            c, [c] { c->setPlaceholderText(QString()); c->setCurrentIndex(-1); },
            [c, atual, lembrete] { c->setCurrentIndex(atual); c->setPlaceholderText(lembrete); });
        confereFigura(c, c->currentText(), valor);
    }

    void medeMemo(QTextEdit* t)
    {
        if (t->toPlainText().trimmed().isEmpty())
            return;
        const QString html = t->toHtml();
        const QSignalBlocker bloqueio(t);
        const double c = diferenca(t->viewport(), [t] { t->setPlainText(QString()); }, [t, html] { t->setHtml(html); });
        confereTexto(t, t->toPlainText().left(40), c);
    }

    void medeMemoSimples(QPlainTextEdit* t)
    {
        const QString texto = t->toPlainText();
        if (texto.trimmed().isEmpty())
            return;
        const int rolagem = t->verticalScrollBar()->value();
        const QSignalBlocker bloqueio(t);
        const double c = diferenca(
            t->viewport(), [t] { t->setPlainText(QString()); },
            [t, texto, rolagem] { t->setPlainText(texto); t->verticalScrollBar()->setValue(rolagem); });
        confereTexto(t, texto.left(40), c);
    }

    QWidget* m_janela;
    QList<Falha> m_falhas;
};

// The current row of the combo box's open list: every column of it marked (the marking spans the
// width of each cell), at 3 against the list (the median of the pixels that change when the list
// has no current row).
inline QList<Falha> medeLista(QComboBox* combo)
{
    QAbstractItemView* v = combo->view();
    const QString nome = combo->objectName() + QStringLiteral(" (lista)");
    const QModelIndex atual = v->currentIndex();
    if (!v->isVisible() || !atual.isValid())
        return {Falha{nome, QStringLiteral("linha atual ausente"), 1.0, 3.0}};
    QAbstractItemModel* m = v->model();
    QWidget* vp = v->viewport();
    QRect faixa;
    QList<QRect> celulas;
    for (int c = 0; c < m->columnCount(); ++c) {
        const QRect r = v->visualRect(m->index(atual.row(), c)) & vp->rect();
        if (!r.isEmpty()) {
            celulas << r;
            faixa |= r;
        }
    }
    const QImage com = vp->grab(faixa).toImage().convertToFormat(QImage::Format_RGB32);
    QItemSelectionModel* selecao = v->selectionModel();
    QImage sem;
    {
        const QSignalBlocker bloqueio(selecao);
        const QItemSelection antes = selecao->selection();
        selecao->clear();
        sem = vp->grab(faixa).toImage().convertToFormat(QImage::Format_RGB32);
        selecao->setCurrentIndex(atual, QItemSelectionModel::NoUpdate);
        selecao->select(antes, QItemSelectionModel::ClearAndSelect);
    }
    QList<Falha> falhas;
    QVector<double> c;
    for (int k = 0; k < celulas.size(); ++k) {
        const QRect r = celulas[k].translated(-faixa.topLeft());
        int marcadas = 0;
        for (int x = r.left(); x <= r.right(); ++x) {
            bool mudou = false;
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (com.pixel(x, y) != sem.pixel(x, y)) {
                    mudou = true;
                    c << contraste(com.pixel(x, y), sem.pixel(x, y));
                }
            marcadas += mudou ? 1 : 0;
        }
        const double parte = r.width() > 0 ? double(marcadas) / r.width() : 0.0;
        if (parte < 0.9)
            falhas << Falha{nome + QStringLiteral(" coluna %1").arg(k), QStringLiteral("marcada"), parte * 100, 90};
    }
    double mediana = 1.0;
    if (!c.isEmpty()) {
        std::sort(c.begin(), c.end());
        mediana = c.at(c.size() / 2);
    }
    if (mediana < 3.0)
        falhas << Falha{nome, QStringLiteral("linha atual"), mediana, 3.0};
    return falhas;
}

// The day names and the days of the month a calendar shows: column by column, the calendar drawn as
// it is and with the column's text made transparent; in each cell the pixels that differ are its
// text, at 4.5 against what lies behind them. The days of the months around it (drawn muted) do not
// take the column's text colour and are not measured. The chosen day, drawn in the selection's
// colours, is measured against its own ground: drawn again with the selection's text colour made
// transparent.
inline QList<Falha> medeCalendario(QCalendarWidget* calendario)
{
    auto* v = calendario->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    if (!v || !v->isVisible())
        return {Falha{QStringLiteral("calendário"), QStringLiteral("não visto"), 0, 1}};
    QAbstractItemModel* m = v->model();
    QWidget* vp = v->viewport();
    const QImage com = vp->grab().toImage();
    QList<Falha> falhas;
    for (int c = 0; c < m->columnCount(); ++c) {
        const auto dia = Qt::DayOfWeek((int(calendario->firstDayOfWeek()) - 1 + c) % 7 + 1);
        const QTextCharFormat antes = calendario->weekdayTextFormat(dia);
        QTextCharFormat transparente = antes;
        transparente.setForeground(Qt::transparent);
        calendario->setWeekdayTextFormat(dia, transparente);
        const QImage sem = vp->grab().toImage();
        calendario->setWeekdayTextFormat(dia, antes);
        const QString nomeDia = m->index(0, c).data().toString();
        for (int l = 0; l < m->rowCount(); ++l) {
            const QRect r = v->visualRect(m->index(l, c)) & vp->rect();
            int pixels = 0;
            const double valor = contrasteDiferenca(com.copy(r), sem.copy(r), &pixels);
            if (pixels == 0 || valor + 1e-9 >= 4.5)
                continue;
            const QString celula = l == 0 ? nomeDia : QStringLiteral("dia %1 (%2)").arg(m->index(l, c).data().toString(), nomeDia);
            falhas << Falha{QStringLiteral("calendário: ") + celula, QStringLiteral("texto"), valor, 4.5};
        }
    }
    // The chosen day, in the selection's colours: drawn again with its text in no colour at all.
    const QModelIndex escolhido = v->currentIndex();
    if (escolhido.isValid()) {
        const QRect r = v->visualRect(escolhido) & vp->rect();
        const QImage comEscolhido = vp->grab(r).toImage();
        const QPalette antes = v->palette();
        QPalette semTexto = antes;
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            semTexto.setColor(g, QPalette::HighlightedText, Qt::transparent);
        v->setPalette(semTexto);
        const QImage semEscolhido = vp->grab(r).toImage();
        v->setPalette(antes);
        int pixels = 0;
        const double valor = contrasteDiferenca(comEscolhido, semEscolhido, &pixels);
        if (pixels == 0 || valor + 1e-9 < 4.5)
            falhas << Falha{QStringLiteral("calendário: dia escolhido %1").arg(escolhido.data().toString()), QStringLiteral("texto"),
                            valor, 4.5};
    }
    return falhas;
}

} // namespace legibilidade
