#pragma once
// A picture box: a widget with an image backing store in its background colour. Drawing goes
// into the image; painting only copies it, so what was drawn stays until the box is cleared.
#include <QColor>
#include <QImage>
#include <QWidget>

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(const QColor& background, QWidget* parent = nullptr);

    QColor backColor() const { return m_background; }
    // The backing image, the size of the widget; drawing code paints into it and calls update().
    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }
    // Clears the image to the background colour.
    void clearImage();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor m_background;
    QImage m_image;
};
