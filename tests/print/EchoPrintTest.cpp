// The terminal echoed to paper, read back from a PDF with pdftotext.
#include "print/EchoPrint.h"

#include <gtest/gtest.h>

#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "print/PrinterPage.h"

namespace vx {
namespace {

struct EchoPdf {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("echo.pdf"));
    std::unique_ptr<QPdfWriter> writer = std::make_unique<QPdfWriter>(path);
    EchoPdf() {
        writer->setResolution(300);
        writer->setPageSize(QPageSize(QPageSize::A4));
        PreparePage(*writer, false);
    }
    // The rows of each page, without the blanks around them.
    std::vector<QStringList> Pages() {
        writer.reset();
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), path, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        std::vector<QStringList> pages;
        for (const QString& page : text.split(QChar('\f'))) {
            QStringList rows;
            for (const QString& row : page.split(QChar('\n')))
                if (!row.trimmed().isEmpty())
                    rows << row.trimmed();
            if (!rows.isEmpty())
                pages.push_back(rows);
        }
        return pages;
    }
};

// What the receive pump hands on: each line, then a new line indented by 10 spaces.
std::string Echoed(const QStringList& lines) {
    std::string out;
    for (const QString& l : lines)
        out += l.toStdString() + "\r\n          ";
    return out;
}

TEST(EchoPrinter, LinesGoOnFromPageToPageInOrder) {
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("N%1 T 3.%2 C 33.1").arg(i, 5, 10, QChar('0')).arg(i % 10);
    EchoPdf pdf;
    EchoPrinter echo(*pdf.writer, PageMargins{10, 10, 10, 10});
    ASSERT_TRUE(echo.Begin());
    // In pieces cut anywhere, as the port delivers them.
    const std::string text = Echoed(lines);
    for (std::size_t at = 0; at < text.size(); at += 7)
        echo.Write(std::string_view(text).substr(at, 7));
    const int pages = echo.End();
    EXPECT_FALSE(echo.Active());
    const std::vector<QStringList> printed = pdf.Pages();
    ASSERT_EQ(static_cast<int>(printed.size()), pages);
    // 150 rows of 10 pt do not fit on one A4 page.
    EXPECT_GE(pages, 2);
    QStringList all;
    for (const QStringList& page : printed)
        all << page;
    EXPECT_EQ(all, lines);
    // Every page but the last is full.
    for (std::size_t i = 1; i + 1 < printed.size(); ++i)
        EXPECT_EQ(printed[i].size(), printed[0].size()) << "page " << i + 1;
    EXPECT_LE(printed.back().size(), printed[0].size());
}

TEST(EchoPrinter, ALineWiderThanThePageGoesOnInTheNextRow) {
    EchoPdf pdf;
    EchoPrinter echo(*pdf.writer, PageMargins{10, 10, 10, 10});
    ASSERT_TRUE(echo.Begin());
    // A4 is 210 mm wide: 190 mm between the margins hold far fewer than 300
    // characters of 10 pt, and more than 60.
    EXPECT_GT(echo.Columns(), 60);
    EXPECT_LT(echo.Columns(), 150);
    QString wide;
    for (int i = 0; i < 300; ++i)
        wide += QChar('A' + i % 26);
    echo.Write(Echoed({wide, QStringLiteral("Menu:")}));
    echo.End();
    const std::vector<QStringList> printed = pdf.Pages();
    ASSERT_EQ(printed.size(), 1u);
    const QStringList& rows = printed[0];
    ASSERT_GE(rows.size(), 4);
    EXPECT_EQ(rows.mid(0, rows.size() - 1).join(QString()), wide);
    EXPECT_EQ(rows.last(), QStringLiteral("Menu:"));
}

TEST(EchoPrinter, NothingWrittenAfterTheEnd) {
    EchoPdf pdf;
    EchoPrinter echo(*pdf.writer, PageMargins{});
    ASSERT_TRUE(echo.Begin());
    echo.Write("First\r\n          Half a li");
    EXPECT_EQ(echo.End(), 1);
    echo.Write("ne\r\n          After\r\n");
    EXPECT_EQ(echo.End(), 0);
    const std::vector<QStringList> printed = pdf.Pages();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], (QStringList{QStringLiteral("First"), QStringLiteral("Half a li")}));
}

}  // namespace
}  // namespace vx
