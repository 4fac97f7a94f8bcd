// Dialog pictures: confirm box and its buttons, game-over boxes, the skill teaching box, the loading tip.
#include "Art.h"

namespace ag {
namespace {

// Builds the dialog pictures and saves each as a PNG through Output. A builder takes its wording
// from out.words(), makes a canvas for one picture, paints shared pieces on it from back to front
// and passes it to out.png. Positions are canvas pixels with y down, and they have to agree with
// where the game puts its text and buttons. The confirm box paints focus into its button pictures,
// while the game-over and skill boxes save plain buttons plus a separate marker frame. drawDialogs
// runs the four builders.
void confirmBox(Output& out) {
    const ArtWords& w = out.words();
    {
        Canvas c(580, 330);
        drawPanel(c.cr(), 0, 20, 580, 310);
        drawBanner(c.cr(), 290, 30, 250, 56, w.boxTitle, hex(0x3a6ad0));
        // Small decoration between the banner and the text line.
        drawStar(c.cr(), 290, 96, 14);
        drawStar(c.cr(), 254, 100, 9);
        drawStar(c.cr(), 326, 100, 9);
        out.png("box/boxbg.png", c);
    }
    // Focus 0 highlights the confirm button, focus 1 the cancel button.
    for (int focus = 0; focus < 2; ++focus) {
        {
            Canvas c(112, 60);
            drawButton(c.cr(), 56, 30, 104, 48, w.sure, focus == 0, hex(0x6a9a5a));
            out.png("box/surebtn-" + std::to_string(focus) + ".png", c);
        }
        {
            Canvas c(112, 60);
            drawButton(c.cr(), 56, 30, 104, 48, w.cancel, focus == 1, hex(0x9a6a6a));
            out.png("box/cancelbtn-" + std::to_string(focus) + ".png", c);
        }
    }
}

void gameOver(Output& out) {
    const ArtWords& w = out.words();
    // Box 880 x 460 at (640, 360): design y is canvas 590 - y; text at y 445, buttons at y 230.
    for (int kind = 0; kind < 2; ++kind) {
        Canvas c(880, 470);
        cairo_t* cr = c.cr();
        drawPanel(cr, 0, 20, 880, 450, kind == 0 ? hex(0xc8902a) : hex(0x6a5a7a));
        drawBanner(cr, 440, 42, 380, 80, kind == 0 ? w.victory : w.defeat,
                   kind == 0 ? hex(0xe0a020) : hex(0x6a4a8a));
        // Design height 335 becomes canvas y 255, halfway between the banner and the buttons. Both
        // the victory and the defeat decoration hang on this value.
        double midY = 590 - 335;
        if (kind == 0) {
            drawStar(cr, 370, midY + 6, 30);
            drawStar(cr, 440, midY - 8, 40);
            drawStar(cr, 510, midY + 6, 30);
            drawDiamond(cr, 300, midY + 10, 40);
            drawDiamond(cr, 580, midY + 10, 40);
        } else {
            // A cracked shield.
            cairo_new_path(cr);
            cairo_move_to(cr, 440, midY - 40);
            cairo_curve_to(cr, 460, midY - 32, 476, midY - 32, 480, midY - 32);
            cairo_curve_to(cr, 480, midY + 4, 466, midY + 26, 440, midY + 40);
            cairo_curve_to(cr, 414, midY + 26, 400, midY + 4, 400, midY - 32);
            cairo_curve_to(cr, 404, midY - 32, 420, midY - 32, 440, midY - 40);
            fillOutline2(cr, hex(0xb8c4d8), hex(0x6a7890), 5);
            cairo_move_to(cr, 438, midY - 38);
            cairo_line_to(cr, 446, midY - 12);
            cairo_line_to(cr, 432, midY + 6);
            cairo_line_to(cr, 442, midY + 36);
            strokeLine(cr, kInk, 4);
        }
        out.png("gameover/box-" + std::to_string(kind) + ".png", c);
        // The buttons are drawn without highlight, because focus is shown by the marker pictures
        // made in the next loop.
        for (int b = 0; b < 2; ++b) {
            Canvas bc(210, 80);
            drawButton(bc.cr(), 105, 40, 196, 64, w.gameOverButtons[kind][b], false,
                       b == 0 ? hex(0x3aa85a) : hex(0xb85a4a));
            // Only the first victory button carries a gem. It is painted after the button, near
            // its left end, which lies at x 7.
            if (b == 0 && kind == 0) drawDiamond(bc.cr(), 22, 40, 24);
            out.png("gameover/box-" + std::to_string(kind) + "-btn-" + std::to_string(b) + ".png", bc);
        }
        for (int b = 0; b < 2; ++b) {
            // The marker is 40 larger than the 196 x 64 button in both directions, which leaves 20
            // units around it when the two share a centre. Resize them together.
            Canvas hc(236, 104);
            drawMarkerFrame(hc.cr(), 118, 52, 236, 104, 34, kind == 0 ? hex(0xffd83a) : hex(0xff9a4a));
            out.png("gameover/button-" + std::to_string(kind) + "-btn-" + std::to_string(b) + ".png", hc);
        }
    }
}

void useSkillBox(Output& out) {
    const ArtWords& w = out.words();
    // Box 760 x 440 at (640, 360): design y is canvas 580 - y; buttons at y 230.
    Canvas c(760, 440);
    cairo_t* cr = c.cr();
    drawPanel(cr, 0, 14, 760, 426, hex(0x3a7ac8));
    drawBanner(cr, 380, 34, 340, 66, w.teachTitle, hex(0x3a6ad0));
    drawSkillIcon(cr, 0, 150, 190, 120);
    {
        // Right of the skill icon, above the buttons the game puts at canvas y 350.
        WordBox box(cr, 216, 90, 448, 180);
        drawTextFit(cr, w.teachLine, 440, 130, 440, inkText(30, hex(0x3a2414)));
        drawTextFit(cr, w.teachSkill, 440, 185, 440, inkText(26, hex(0xb8321a)));
        drawTextFit(cr, w.teachFree, 440, 238, 440, inkText(24, hex(0x3a5a2a)));
    }
    out.png("useskillbox/useskillbox.png", c);
    for (int b = 0; b < 2; ++b) {
        Canvas bc(210, 80);
        drawButton(bc.cr(), 105, 40, 196, 64, w.teachButtons[b], false,
                   b == 0 ? hex(0x3aa85a) : hex(0x7a7a8a));
        // The names differ by one word: btn- is the button itself, button- is the marker frame
        // that goes around it.
        out.png("useskillbox/btn-" + std::to_string(b) + ".png", bc);
        Canvas hc(236, 104);
        drawMarkerFrame(hc.cr(), 118, 52, 236, 104, 34, hex(0xffd83a));
        out.png("useskillbox/button-" + std::to_string(b) + ".png", hc);
    }
}

void loadTip(Output& out) {
    const ArtWords& w = out.words();
    Canvas c(460, 80);
    cairo_t* cr = c.cr();
    roundRect(cr, 4, 8, 452, 66, 33);
    fillFlat(cr, {0, 0, 0}, 0.35);
    roundRect(cr, 4, 4, 450, 64, 32);
    fillOutline2(cr, hex(0x4a3a8a), hex(0x221a48), 4);
    // This box matches the height of the bar's face, and its 412 width leaves 6 units on each side
    // of the 400 wide text limit.
    WordBox box(cr, 24, 4, 412, 64);
    drawTextFit(cr, w.loading, 230, 36, 400, titleText(32));
    out.png("loadtip.png", c);
}

} // namespace

// The builders share nothing but the output, and each writes its own file names.
void drawDialogs(Output& out) {
    confirmBox(out);
    gameOver(out);
    useSkillBox(out);
    loadTip(out);
}

} // namespace ag
