/*
 * Sets up Qt's own file dialog with a proxy that puts the list's kind, size and date columns and
 * their titles into Portuguese, and sizes the columns, the side list and the dialog from font
 * metrics. abre, salva and escolhePasta each build a dialog in one mode and pass it to executa,
 * which prepares it, runs it modally and returns the first chosen path or "". After a save dialog,
 * the caller passes the chosen name to nomeParaGravar: comExtensao adds the extension, and only
 * then is the user asked, through a Pergunta, whether an existing file may be replaced.
 */
#include "DialogoArquivo.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QSplitter>
#include <QTreeView>

#include <algorithm>

namespace {

// The proxy is an identity proxy, so these numbers follow QFileSystemModel's own column order:
// name, size, type, date modified.
enum Coluna { Nome = 0, Tamanho = 1, Tipo = 2, Data = 3 };

const char* const kData = "dd/MM/yyyy HH:mm";

// The list of the dialog in the program's language: Qt's model answers the kind from the
// system's file types and the date and size in the system's language (English on a machine set
// to it), and it has no Portuguese for "Folder".
class ListaPortugues : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // The kind of an entry: "Pasta", "Unidade", "Arquivo PDF" (the suffix of up to four letters), or
    // "Arquivo".
    static QString tipo(const QFileInfo& info, bool pasta, bool raiz)
    {
        // Tested before `pasta` because a drive root is also a directory and must read "Unidade".
        if (raiz)
            return QStringLiteral("Unidade");
        if (pasta)
            return QStringLiteral("Pasta");
        // suffix() is what follows the last dot: "relatorio.pdf" gives "Arquivo PDF",
        // "copia.tar.gz" gives "Arquivo GZ", and "dados.json5" (five letters) gives plain
        // "Arquivo".
        const QString sufixo = info.suffix();
        if (sufixo.isEmpty() || sufixo.size() > 4)
            return QStringLiteral("Arquivo");
        return QStringLiteral("Arquivo ") + sufixo.toUpper();
    }
    static QString tamanho(qint64 bytes)
    {
        // Uses 1024-based units with one decimal, and the separators of the application's default
        // QLocale.
        return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
    }

    QVariant data(const QModelIndex& indice, int papel) const override
    {
        // Only the display text of size, kind and date is replaced; the name column and every
        // other role (icons, sorting data) pass through unchanged.
        if (papel != Qt::DisplayRole || indice.column() == Nome)
            return QIdentityProxyModel::data(indice, papel);
        // With any other source model there is no file information, so the source's own text is
        // kept.
        auto* fs = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!fs)
            return QIdentityProxyModel::data(indice, papel);
        const QModelIndex origem = mapToSource(indice);
        const QFileInfo info = fs->fileInfo(origem);
        const bool pasta = fs->isDir(origem);
        switch (indice.column()) {
        case Tamanho:
            // Folders get an empty size cell rather than a byte count.
            return pasta ? QString() : tamanho(fs->size(origem));
        case Tipo:
            return tipo(info, pasta, info.isRoot());
        case Data: {
            const QDateTime quando = fs->lastModified(origem);
            // A missing time gives an empty cell, not the text of an invalid date.
            return quando.isValid() ? quando.toString(QString::fromLatin1(kData)) : QString();
        }
        default:
            return QIdentityProxyModel::data(indice, papel);
        }
    }

    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override
    {
        if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole) {
            switch (secao) {
            case Nome: return QStringLiteral("Nome");
            case Tamanho: return QStringLiteral("Tamanho");
            case Tipo: return QStringLiteral("Tipo");
            case Data: return QStringLiteral("Data de modificação");
            default: break;
            }
        }
        return QIdentityProxyModel::headerData(secao, orientacao, papel);
    }
};

// The width a column needs for the widest of these texts, with the cell's margins.
int largura(const QFontMetrics& fm, std::initializer_list<QString> textos)
{
    // Returns 24 pixels even for an empty list of texts.
    int maior = 0;
    for (const QString& t : textos)
        maior = std::max(maior, fm.horizontalAdvance(t));
    return maior + 24;
}

} // namespace

namespace DialogoArquivo {

void prepara(QFileDialog* d)
{
    // Set before the proxy and the findChild lookups: only Qt's own widget dialog uses a proxy
    // model and has the tree view, side list and splitter looked up below.
    d->setOption(QFileDialog::DontUseNativeDialog, true);
    d->setProxyModel(new ListaPortugues(d));

    const QFontMetrics fm(d->font());
    auto* arvore = d->findChild<QTreeView*>(QStringLiteral("treeView"));
    int colunas = 0;
    // Without the tree view `colunas` stays 0, and the dialog is sized for the side list and names
    // alone.
    if (arvore) {
        const QFontMetrics fc(arvore->font());
        const QFontMetrics ft(arvore->header()->font());
        // The widest texts each column shows: a size up to "999,9 MB", a kind of up to four letters
        // of suffix, a date with its time; and their titles.
        const int tamanho = std::max(largura(fc, {ListaPortugues::tamanho(qint64(999.9 * 1024 * 1024))}),
                                     largura(ft, {QStringLiteral("Tamanho")}));
        const int tipo = std::max(largura(fc, {QStringLiteral("Arquivo XLSX"), QStringLiteral("Unidade")}),
                                  largura(ft, {QStringLiteral("Tipo")}));
        const int data = std::max(largura(fc, {QStringLiteral("00/00/0000 00:00")}),
                                  largura(ft, {QStringLiteral("Data de modificação")}));
        QHeaderView* h = arvore->header();
        // With the last section no longer stretched, the date column keeps its measured width and
        // Nome takes all the space left over.
        h->setStretchLastSection(false);
        h->setSectionResizeMode(Nome, QHeaderView::Stretch);
        h->setSectionResizeMode(Tamanho, QHeaderView::Interactive);
        h->setSectionResizeMode(Tipo, QHeaderView::Interactive);
        h->setSectionResizeMode(Data, QHeaderView::Interactive);
        h->resizeSection(Tamanho, tamanho);
        h->resizeSection(Tipo, tipo);
        h->resizeSection(Data, data);
        colunas = tamanho + tipo + data;
    }

    // The side list as wide as its longest entry ("Computador", the user's folder...).
    int lateral = 160;
    // Each side entry's width is its text, its icon and some padding; the side list is never
    // narrower than 160.
    auto* lado = d->findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
    if (lado && lado->model()) {
        const QFontMetrics fl(lado->font());
        for (int i = 0; i < lado->model()->rowCount(); ++i)
            lateral = std::max(lateral, fl.horizontalAdvance(lado->model()->index(i, 0).data().toString())
                                            + lado->iconSize().width() + 40);
    }
    // Room for names of some 40 characters beside the other columns.
    const int nome = fm.horizontalAdvance(QString(40, QLatin1Char('n')));
    // Only ever grows the dialog, and keeps it at least 480 high; for example, a side list of 160,
    // names of 280 and columns of 300 ask for 800 wide.
    d->resize(std::max(d->width(), lateral + nome + colunas + 60), std::max(d->height(), 480));
    // Gives the side list its measured width and the file list the rest.
    if (auto* divisor = d->findChild<QSplitter*>(QStringLiteral("splitter")))
        divisor->setSizes({lateral, d->width() - lateral});
}

namespace {

// selectedFiles().value(0) gives "" when nothing was chosen, the same as a cancel.
QString executa(QFileDialog& d)
{
    prepara(&d);
    if (d.exec() != QDialog::Accepted)
        return {};
    return d.selectedFiles().value(0);
}

} // namespace

QString abre(QWidget* pai, const QString& titulo, const QString& pasta, const QString& filtro,
             QFileDialog::Options opcoes)
{
    QFileDialog d(pai, titulo, pasta, filtro);
    // setOptions replaces every option; prepara runs later, in executa, so DontUseNativeDialog is
    // set even when `opcoes` omits it.
    d.setOptions(opcoes);
    d.setFileMode(QFileDialog::ExistingFile);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    return executa(d);
}

QString salva(QWidget* pai, const QString& titulo, const QString& sugestao, const QString& filtro)
{
    QFileDialog d(pai, titulo, sugestao, filtro);
    d.setFileMode(QFileDialog::AnyFile);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setOption(QFileDialog::DontConfirmOverwrite, true);   // nomeParaGravar asks, about the name written
    return executa(d);
}

QString escolhePasta(QWidget* pai, const QString& titulo, const QString& pasta)
{
    QFileDialog d(pai, titulo, pasta);
    d.setFileMode(QFileDialog::Directory);
    d.setOption(QFileDialog::ShowDirsOnly, true);
    return executa(d);
}

QString comExtensao(const QString& arquivo, const QString& extensao)
{
    // "estoque" with "pdf" gives "estoque.pdf"; "Estoque.PDF" is kept as it is; "" stays "".
    const QString sufixo = QLatin1Char('.') + extensao;
    if (arquivo.isEmpty() || arquivo.endsWith(sufixo, Qt::CaseInsensitive))
        return arquivo;
    return arquivo + sufixo;
}

QString textoSubstituir(const QString& arquivo)
{
    // Only the file name is quoted, without its folder.
    return QStringLiteral("O arquivo %1 já existe.\rDeseja substituí-lo ?").arg(QFileInfo(arquivo).fileName());
}

QString nomeParaGravar(const QString& escolhido, const QString& extensao, const Pergunta& pergunta,
                       const QString& jaPerguntado)
{
    const QString arquivo = comExtensao(escolhido, extensao);
    if (arquivo.isEmpty())
        return {};
    const QFileInfo info(arquivo);
    // isSymLink also catches a link whose target is gone, which exists() reports as absent.
    if (!info.exists() && !info.isSymLink())
        return arquivo;
    // Absolute paths are compared, so "estoque" typed in the dialog and "estoque.pdf" written do
    // not match, and the user is asked about "estoque.pdf".
    if (!jaPerguntado.isEmpty() && QFileInfo(jaPerguntado).absoluteFilePath() == info.absoluteFilePath())
        return arquivo;
    // A missing Pergunta counts as No, so nothing is overwritten without an answer.
    return pergunta && pergunta(textoSubstituir(arquivo)) ? arquivo : QString();
}

} // namespace DialogoArquivo
