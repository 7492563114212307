/* Defines one int, as ISO C requires a declaration here. */
int fixture_symbol;
