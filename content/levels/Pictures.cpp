/*
 * Holds the hand-drawn pictures as text and turns one of them into a board. The number alone
 * settles which picture is taken, while the random source settles its colours and whether it faces
 * the other way. A picture is parsed first, then recoloured, then perhaps mirrored, and last
 * centred in the width of the frame. Three draws are made for each picture, in a fixed order, so
 * the same seed gives the same board.
 */
#include "Families.h"

namespace levels {
namespace {

// At most 9 by 7, so that each fits both games and is seen whole when a stage starts. Board::fromArt has the legend.
constexpr std::string_view kPictures[] = {
    // house
    "...J#L.../"
    "..J###L../"
    ".J#####L./"
    "J#######L/"
    ".o@ooo@o./"
    ".ooo.ooo./"
    ".ooo.ooo.",
    // heart
    "J#L.J#L/"
    "#@@#@@#/"
    "#@@@@@#/"
    "7#@@@#F/"
    ".7#@#F./"
    "..7#F..",
    // fir tree
    "..J#L../"
    ".J#o#L./"
    "..###../"
    ".J#o#L./"
    "J#o#o#L/"
    "...@.../"
    "..@@@..",
    // mushroom
    ".J#####L./"
    "J#@###@#L/"
    "####@####/"
    "7#######F/"
    "...ooo.../"
    "...ooo...",
    // fish
    "..J##L.../"
    ".J#o##L.J/"
    "J#@#o####/"
    "7###o####/"
    ".7#o##F.7/"
    "..7##F...",
    // cat
    "L.....J/"
    "#L...J#/"
    "#######/"
    "#@###@#/"
    "###o###/"
    "7#o#o#F/"
    ".7###F.",
    // skull
    "J#####L/"
    "#######/"
    "#..#..#/"
    "#..#..#/"
    "7##@##F/"
    ".ooooo./"
    ".o.o.o.",
    // crown
    "@...@...@/"
    "#L.J#L.J#/"
    "#########/"
    "#o#o#o#o#/"
    "#########/"
    "@@@@@@@@@",
    // rocket
    "..J#L../"
    "..#@#../"
    "..###../"
    ".J#@#L./"
    "J#####L/"
    "F.ooo.7/"
    "...o...",
    // sailing boat
    "...J@L.../"
    "..J#@#L../"
    ".J##@##L./"
    "....@..../"
    "7#######F/"
    ".7oooooF.",
    // key
    "J##L...../"
    "#@@#...../"
    "#@@#ooooo/"
    "7##F..o.o/"
    "......o.o",
    // umbrella
    ".J#####L./"
    "J#o#o#o#L/"
    "##o#o#o##/"
    "....@..../"
    "....@..../"
    "..@.@..../"
    "..@@@....",
    // anchor
    "...@@@.../"
    "....#..../"
    "..ooooo../"
    "....#..../"
    "L...#...J/"
    "#L..#..J#/"
    "7#######F",
    // smile
    ".J#####L./"
    "J#@###@#L/"
    "##@###@##/"
    "#########/"
    "#o#####o#/"
    "7#ooooo#F/"
    ".7#####F.",
    // trophy
    "ooo@@@ooo/"
    "o.##@##.o/"
    "oo#####oo/"
    "..7###F../"
    "....#..../"
    "...J#L.../"
    "..@@@@@..",
    // castle
    "@.@...@.@/"
    "###.o.###/"
    "###ooo###/"
    "#o#ooo#o#/"
    "###F.7###/"
    "###...###",
    // gem
    ".J#o#o#L./"
    "J#o#o#o#L/"
    "7@@@@@@@F/"
    ".7##o##F./"
    "..7#o#F../"
    "...7#F...",
    // flower
    ".JL.JL./"
    ".##o##./"
    ".7o@oF./"
    ".Jo@oL./"
    ".##o##./"
    ".7F@7F./"
    "...@...",
    // robot
    "...@.../"
    ".#####./"
    "o#@#@#o/"
    "o#####o/"
    ".#ooo#./"
    ".#####./"
    "..@.@..",
    // duck
    ".J#L...../"
    "oo@#...../"
    ".7##L...J/"
    "..#######/"
    "..##ooo##/"
    "..7#####F",
    // teacup
    ".o.o.o.../"
    "........./"
    "#######@@/"
    "#ooooo#.@/"
    "#######@@/"
    "7#####F../"
    "@@@@@@@..",
    // bolt
    "...J##F/"
    "..J#@F./"
    ".J#@F../"
    "J#@@@#F/"
    "..J@#F./"
    ".J@#F../"
    "J##F...",
    // notes
    "..@@@@@@@/"
    "..@@@@@@@/"
    "..o.....o/"
    "..o.....o/"
    "J##...J##/"
    "##F...##F",
    // owl
    "L.....J/"
    "#######/"
    "#o@#@o#/"
    "#oo#oo#/"
    "###@###/"
    "7#ooo#F/"
    ".@...@.",
    // apple
    "...oo../"
    "J#LoJ#L/"
    "#@#####/"
    "#@#####/"
    "#######/"
    "7#####F/"
    ".7F.7F.",
    // car
    "..J###L../"
    ".Joo#ooL./"
    "J#######L/"
    "#########/"
    ".@@...@@./"
    ".@@...@@.",
    // crab
    "#.#...#.#/"
    "7#F...7#F/"
    ".o.@.@.o./"
    ".o#####o./"
    "..#####../"
    ".o7###Fo./"
    "o.......o",
    // arrow
    "..J#L../"
    ".J#@#L./"
    "J#@@@#L/"
    "..#@#../"
    "..#@#../"
    "..ooo../"
    "..o.o..",
    // padlock
    ".JoooL./"
    ".o...o./"
    ".o...o./"
    "#######/"
    "###@###/"
    "###@###/"
    "7#####F",
    // shield
    "#######/"
    "#oo@oo#/"
    "#@@@@@#/"
    "#oo@oo#/"
    "7#o@o#F/"
    ".7#@#F./"
    "..7#F..",
    // moon
    ".J###F.o./"
    "J#@#F..../"
    "#@@#...o./"
    "#@@#...../"
    "7#@#L...o/"
    ".7###L...",
    // turtle
    ".J###L.../"
    "J#o#o#L@@/"
    "#o#o#o#@@/"
    "#######../"
    ".@...@...",
    // ice cream
    ".J###L./"
    "J#@#@#L/"
    "#######/"
    ".ooooo./"
    ".ooooo./"
    "..ooo../"
    "...o...",
    // hourglass
    "@@@@@@@/"
    "7oooooF/"
    ".7oooF./"
    "...o.../"
    ".J#o#L./"
    "J#ooo#L/"
    "@@@@@@@",
    // gift
    "..@@.@@../"
    "....@..../"
    "oooo@oooo/"
    ".###@###./"
    ".@@@@@@@./"
    ".###@###./"
    ".###@###.",
    // whale
    "..o.o..../"
    "...o...../"
    "J####L.7F/"
    "#@####LJ#/"
    "#########/"
    "7ooooo#F.",
};

// Squeezes the strengths into a part of their range, and may turn it over, so that a picture comes in many colours.
void recolour(Board& picture, Random& random) {
    // Both draws are made once, ahead of the loop, so that bricks drawn with equal strengths stay
    // equal. They stand in separate statements because their order decides the result for a given
    // seed.
    const bool inverted = random.chance(35);
    const int lift = random.between(0, 25);
    for (Spot spot : picture.spots()) {
        Cell& cell = picture[spot];
        // Taking the strength from 130 swaps the ends of the range 30 to 100: 100 becomes 30, 30
        // becomes 100 and 65 stays as it is.
        const int strength = inverted ? 130 - cell.strength : cell.strength;
        // Raises the weak end by the whole lift and leaves 100 where it is. With a lift of 25, 30
        // becomes 55, 65 becomes 77 and 100 stays 100. The product comes before the division,
        // since lift / 70 would be 0 in whole numbers. As the lift stays well under 70, a stronger
        // brick never ends up weaker than another, though close strengths can merge. Cells that
        // are not bricks keep their strength.
        if (cell.isBrick())
            cell.strength = strength + lift * (100 - strength) / 70;
    }
}

} // namespace

Board drawPicture(int number, Frame frame, Random& random) {
    // The remainder wraps the number round the table: with 36 pictures, 0 and 36 both give the
    // house and 37 the heart. Adding or removing an entry therefore changes which picture many
    // numbers name.
    Board picture = Board::fromArt(kPictures[number % std::size(kPictures)]);
    recolour(picture, random);
    // The height of the frame plays no part here, as a picture keeps its own. The result is as
    // wide as the frame, with empty columns around a narrower picture.
    return (random.chance(50) ? picture.mirrored() : picture).centredIn(frame.width);
}

} // namespace levels
