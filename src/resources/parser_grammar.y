/* parser_grammar.y - the grammar of expression lines, the source of parser_tables.inc.
 *
 * Only the tables are taken from the generator's output; the actions live in
 * command/parser.cpp, which switches on the rule numbers (the order below).
 */
%token NUMBER 257 TYPEWORD 258 STRING 260 NAME 261
%token SCALARMEMBER 263 MATRIXMEMBER 264 MEMBER2 265 EOL 266 LINEEQUALS 267
%token GE 269 LE 270 EQ 271 NE 272 GT 273 LT 274 OR 275 AND 276 NOT 277
%token MATPROC 278 SCANERROR 280 CALL 281 FOR 282 IF 283 STEP 284 FLOWWORD 285
%token THEN 286 TO 287 WHILE 289 FUNCTION 293 FUNCTION0 294

%precedence NOARGUMENT
%left OR
%left AND
%left GE LE '=' EQ NE GT LT
%left '+' '-'
%left '*' '/'
%left '^'
%precedence NOT PREFIX
%precedence '('

%start line
%%
line: statement EOL ;                                         /* 1 */

statement: %empty                                             /* 2 */
    | CALL NAME                                               /* 3 */
    | CALL NAME '(' expressionList ')'                        /* 4 */
    | WHILE expression                                        /* 5 */
    | IF expression THEN                                      /* 6 */
    | FOR loopVariable '=' expression TO expression optionalStep /* 7 */
    | FOR STRING STRING                                       /* 8 */
    | FLOWWORD                                                /* 9 */
    | procedure                                               /* 10 */
    | assignment                                              /* 11 */
    ;
optionalStep: %empty                                          /* 12 */
    | STEP expression                                         /* 13 */
    ;
procedure: LINEEQUALS expression                              /* 14 */
    | MATPROC '(' expressionList ')'                          /* 15 */
    ;
expressionList: expression                                    /* 16 */
    | expressionList ',' expression                           /* 17 */
    ;
assignment: target                                            /* 18 */
    | target '=' expression                                   /* 19 */
    | target '(' expression ')' '=' expression                /* 20 */
    | target '(' expression ',' expression ')' '=' expression /* 21 */
    ;
target: TYPEWORD NAME                                         /* 22 */
    | TYPEWORD '(' expression ')' NAME                        /* 23 */
    | TYPEWORD '(' expression ',' expression ')' NAME         /* 24 */
    | NAME                                                    /* 25 */
    ;
loopVariable: NAME ;                                          /* 26 */

expression: expression '+' expression                         /* 27 */
    | expression '-' expression                               /* 28 */
    | expression '*' expression                               /* 29 */
    | expression '/' expression                               /* 30 */
    | expression '^' expression                               /* 31 */
    | NOT expression                                          /* 32 */
    | '+' expression %prec PREFIX                             /* 33 */
    | '-' expression %prec PREFIX                             /* 34 */
    | NAME                                                    /* 35 */
    | MATRIXMEMBER                                            /* 36 */
    | SCALARMEMBER                                            /* 37 */
    | NAME '.' MEMBER2 '(' expression ',' expression ')'      /* 38 */
    | NAME '.' MATRIXMEMBER                                   /* 39 */
    | NAME '.' NAME '(' expression ')'                        /* 40 */
    | NAME '.' SCALARMEMBER optionalArgument                  /* 41 */
    | STRING                                                  /* 42 */
    | NUMBER                                                  /* 43 */
    | indexed                                                 /* 44 */
    | '(' expression ')'                                      /* 45 */
    | operation                                               /* 46 */
    ;
operation: expression GE expression                           /* 47 */
    | expression LE expression                                /* 48 */
    | expression '=' expression                               /* 49 */
    | expression EQ expression                                /* 50 */
    | expression NE expression                                /* 51 */
    | expression GT expression                                /* 52 */
    | expression LT expression                                /* 53 */
    | expression AND expression                               /* 54 */
    | expression OR expression                                /* 55 */
    | FUNCTION0                                               /* 56 */
    | FUNCTION '(' expressionList ')'                         /* 57 */
    ;
optionalArgument: %empty %prec NOARGUMENT                     /* 58 */
    | '(' expression ')'                                      /* 59 */
    ;
indexed: expression '(' expression ')'                        /* 60 */
    | expression '(' expression ',' expression ')'            /* 61 */
    ;
%%
