// The least Qt costs to show a moving line at the pace the program shows its notice: a strip of the
// notice's size (182 x 13) repainted every 20 ms in a window of its own.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

class Strip : public QWidget
{
public:
    explicit Strip(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        picture_.fill(Qt::darkBlue);
    }
    void step()
    {
        shift_ = (shift_ + 2) % 20;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.drawImage(shift_, 0, picture_);
    }

private:
    QImage picture_{160, 13, QImage::Format_RGB32};
    int shift_ = 0;
};

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setGeometry(1500, 980, 300, 40);
    auto* strip = new Strip(&window);
    strip->setGeometry(10, 10, 182, 13);
    window.show();
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, strip, &Strip::step);
    frames.start(20);
    return application.exec();
}
