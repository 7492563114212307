/* Defines one global int, the symbol this fixture source contributes. */
int fixture_widgets_symbol;
