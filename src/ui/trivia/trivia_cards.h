#pragma once

#include <QFrame>

class QLabel;

// The amber card with today's champion: a trophy, "Today's Champion" and the champion line.
class ChampionCard : public QFrame {
    Q_OBJECT
public:
    explicit ChampionCard(QWidget* parent = nullptr);
    void showLine(const QString& line);
    QString line() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_line;
};

// The local statistics in three columns: "Correct", "Incorrect" and "Win Rate".
class StatisticsCard : public QFrame {
    Q_OBJECT
public:
    explicit StatisticsCard(QWidget* parent = nullptr);
    void showCounts(qint64 correct, qint64 incorrect, const QString& winRate);
    QString value(int column) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    QLabel* m_titles[3];
    QLabel* m_values[3];
};
